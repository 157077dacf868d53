// The browser build in a real Chromium, played by touch like a phone: the page loads, the consent is
// accepted, a merge and a source tap change the board, and the progress is still there after a reload.
// Run by scripts/web/test, which builds the game, serves it and sets:
//   PLUMBELLE_WEB_URL (the served page), PLUMBELLE_CHROMIUM (browser), PLUMBELLE_WEB_OUTPUT (screenshots, figures)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const figures = {};

// ---- Touches, sent as the touch screen's own events ----
async function touchTap(cdp, point) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function touchDrag(page, cdp, from, to) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  const steps = 10;
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await page.waitForTimeout(20);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// ---- The page's debug hook ----
const state = (page) => page.evaluate(() => window.plumbelle.state());
async function waitForState(page, predicate, what, timeout = 20000) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < timeout) {
    last = await state(page);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 600)}`);
}
async function openGame(page) {
  await page.goto(url);
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
}
const onBoard = (s) => (s.board && s.board.elements ? s.board.elements : []);
const movable = (e) => e.status === 0 && !e.isBubble && !e.isSource;
const boardSummary = (s) => onBoard(s).map((e) => `${e.key}:${e.level}@${e.xIndex},${e.yIndex}`).sort();

// Two equal items that can be merged: same kind and level, not at the top level, both free to move.
function mergePair(s) {
  const items = onBoard(s).filter((e) => movable(e) && e.level < e.maxLevel);
  for (let i = 0; i < items.length; ++i)
    for (let j = i + 1; j < items.length; ++j)
      if (items[i].key === items[j].key && items[i].level === items[j].level) return [items[i], items[j]];
  return null;
}

test('the browser build plays by touch and keeps progress over a reload', { timeout: 240000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch({
    executablePath: process.env.PLUMBELLE_CHROMIUM,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  t.after(() => browser.close());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const cdp = await context.newCDPSession(page);
  let startEnergy = 0;

  await t.test('loads and shows the game scene', async () => {
    await openGame(page);
    const consent = await waitForState(page, (s) => s.screens.includes('ConsentDialog') || s.scene === 'GameScene',
                                       'the consent dialog or the game scene');
    if (consent.screens.includes('ConsentDialog')) {
      await page.waitForTimeout(600);  // the dialog's entrance
      const accept = await page.evaluate(() => window.plumbelle.nodeCenter('Screens/ConsentDialog/Panel/Accept'));
      assert.ok(accept, 'the Accept button is on screen');
      await touchTap(cdp, accept);
    }
    const game = await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0,
                                    'the game scene with its board');
    figures.interactiveMs = Math.round(await page.evaluate(() => performance.now()));
    assert.equal(game.dataReady, true);
    startEnergy = game.counters.energy;
    await page.screenshot({ path: path.join(output, 'web-game.png') });
  });

  let afterPlay = null;
  await t.test('a merge by touch joins two equal items into the next level', async () => {
    const before = await state(page);
    const pair = mergePair(before);
    assert.ok(pair, `two equal items on the board: ${boardSummary(before).join(' ')}`);
    const [a, b] = pair;
    const from = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [a.xIndex, a.yIndex]);
    const to = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [b.xIndex, b.yIndex]);
    assert.ok(from && to, 'both cells are on screen');
    await touchDrag(page, cdp, from, to);
    afterPlay = await waitForState(page, (s) => onBoard(s).some(
      (e) => e.xIndex === b.xIndex && e.yIndex === b.yIndex && e.key === b.key && e.level === b.level + 1),
      `level ${b.level + 1} at ${b.xIndex},${b.yIndex}`);
    assert.equal(onBoard(afterPlay).length, onBoard(before).length - 1);
  });

  await t.test('a tap on a source spawns an item for energy', async () => {
    const before = await state(page);
    const source = onBoard(before).find((e) => e.isSource && e.status === 0 && !e.isCoolingDown);
    assert.ok(source, `a ready source on the board: ${boardSummary(before).join(' ')}`);
    const at = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [source.xIndex, source.yIndex]);
    // The first tap selects the source, the next one uses it.
    for (let attempt = 0; attempt < 3; ++attempt) {
      await touchTap(cdp, at);
      await page.waitForTimeout(400);
      if (onBoard(await state(page)).length > onBoard(before).length) break;
    }
    afterPlay = await waitForState(page, (s) => onBoard(s).length === onBoard(before).length + 1,
                                   'one more item on the board');
    assert.ok(afterPlay.counters.energy < before.counters.energy, 'energy was spent');
  });

  await t.test('progress is kept over a reload', async () => {
    await page.waitForTimeout(1500);  // the game's own save ticker
    await page.evaluate(() => window.plumbelle.whenSaved());
    await openGame(page);
    const reloaded = await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0,
                                        'the game scene after the reload');
    assert.deepEqual(boardSummary(reloaded), boardSummary(afterPlay));
    assert.ok(reloaded.counters.energy < startEnergy, 'the energy spent stays spent');
    assert.ok(!reloaded.screens.includes('ConsentDialog'), 'the consent is remembered');
    await page.waitForTimeout(2000);
    figures.frames = await page.evaluate(() => window.plumbelle.frameStats());
    await page.screenshot({ path: path.join(output, 'web-after-reload.png') });
  });

  assert.deepEqual(problems, [], 'no script errors on the page');
  fs.writeFileSync(path.join(output, 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
});
