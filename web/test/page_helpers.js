// Shared by the browser test and the measuring script: a phone-sized touch context, touches sent as the touch
// screen's own events, and the page's debug hook (window.plumbelle).
'use strict';
const assert = require('node:assert/strict');

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// Chromium as found by scripts/web/test (PLUMBELLE_CHROMIUM), without the background services that would try
// to reach the network.
function launchOptions() {
  return {
    executablePath: process.env.PLUMBELLE_CHROMIUM,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  };
}

// ---- Touches, sent as the touch screen's own events ----
async function touchTap(cdp, point) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// `stepPause`: milliseconds between the moves (a slow finger takes seconds).
async function touchDrag(page, cdp, from, to, steps = 10, stepPause = 20) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    await page.waitForTimeout(stepPause);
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
async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
}
const onBoard = (s) => (s.board && s.board.elements ? s.board.elements : []);
const movable = (e) => e.status === 0 && !e.isBubble && !e.isSource;
const boardSummary = (s) => onBoard(s).map((e) => `${e.key}:${e.level}@${e.xIndex},${e.yIndex}`).sort();

// Accepts the terms consent when it shows and waits for the game scene with its board.
async function enterGame(page, cdp) {
  const first = await waitForState(page, (s) => s.screens.includes('ConsentDialog') || s.scene === 'GameScene',
                                   'the consent dialog or the game scene');
  if (first.screens.includes('ConsentDialog')) {
    await page.waitForTimeout(600);  // the dialog's entrance
    const accept = await page.evaluate(() => window.plumbelle.nodeCenter('Screens/ConsentDialog/Panel/Accept'));
    assert.ok(accept, 'the Accept button is on screen');
    await touchTap(cdp, accept);
  }
  return waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0, 'the game scene with its board');
}

// Two equal items that can be merged: same kind and level, not at the top level, both free to move.
function mergePair(s) {
  const items = onBoard(s).filter((e) => movable(e) && e.level < e.maxLevel);
  for (let i = 0; i < items.length; ++i)
    for (let j = i + 1; j < items.length; ++j)
      if (items[i].key === items[j].key && items[i].level === items[j].level) return [items[i], items[j]];
  return null;
}

// Drags one of two equal items onto the other, once, and waits for the next level in the target's cell.
// `stepPause` as for touchDrag.
async function mergeByTouch(page, cdp, { stepPause } = {}) {
  const before = await state(page);
  const pair = mergePair(before);
  assert.ok(pair, `two equal items on the board: ${boardSummary(before).join(' ')}`);
  const [a, b] = pair;
  const merged = (s) => onBoard(s).some(
    (e) => e.xIndex === b.xIndex && e.yIndex === b.yIndex && e.key === b.key && e.level === b.level + 1);
  const from = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [a.xIndex, a.yIndex]);
  const to = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [b.xIndex, b.yIndex]);
  assert.ok(from && to, 'both cells are on screen');
  await touchDrag(page, cdp, from, to, 10, stepPause);
  const after = await waitForState(page, merged,
    `level ${b.level + 1} at ${b.xIndex},${b.yIndex} after dragging ${a.xIndex},${a.yIndex} onto it`, 3000);
  await page.waitForTimeout(500);  // the merge animation, and a possible experience drop
  return { before, after };
}

module.exports = { phone, launchOptions, touchTap, touchDrag, state, waitForState, openGame, onBoard, movable,
                   boardSummary, enterGame, mergePair, mergeByTouch };
