// The browser build in a real Chromium, played by touch like a phone: the page loads, the consent is
// accepted, merges and a source tap change the board, and the progress is still there after a reload.
// The player has the tutorial behind them (its scripted steps allow only its own moves).
// Run by scripts/web/test, which builds the game, serves it and sets:
//   PLUMBELLE_WEB_URL (the served page), PLUMBELLE_CHROMIUM (browser), PLUMBELLE_WEB_OUTPUT (screenshots)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const { phone, launchOptions, touchTap, state, waitForState, openGame, enterGame, onBoard, boardSummary,
        mergeByTouch } = require('./page_helpers');

test('the browser build plays by touch and keeps progress over a reload', { timeout: 240000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const cdp = await context.newCDPSession(page);
  let startEnergy = 0;

  await t.test('loads and shows the game scene', async () => {
    await openGame(page, url);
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
    assert.equal(game.dataReady, true);
    startEnergy = game.counters.energy;
  });

  // The store connects during start-up; the board takes the very first touch once it is on screen, even a
  // slow drag that is still under way when the first merge hint comes due (two seconds in).
  await t.test('the store is ready and the board takes a drag at once', async () => {
    const ready = await waitForState(page, (s) => s.storeReady, 'the store initialised', 5000);
    assert.equal(ready.scene, 'GameScene');
    const { before, after } = await mergeByTouch(page, cdp, { stepPause: 200 });
    assert.ok(onBoard(after).length < onBoard(before).length + 1, 'the two items became one (plus any reward)');
    await page.screenshot({ path: path.join(output, 'web-game.png') });
  });

  await t.test('a merge by touch joins two equal items into the next level', async () => {
    const { before, after } = await mergeByTouch(page, cdp);
    assert.ok(onBoard(after).length < onBoard(before).length + 1, 'the two items became one (plus any reward)');
  });

  await t.test('a tap on a source spawns an item for energy', async () => {
    const readySource = (s) => onBoard(s).find((e) => e.isSource && e.status === 0 && !e.isCoolingDown);
    // The starting board grows its first source from merges.
    for (let merges = 0; merges < 4 && !readySource(await state(page)); ++merges) await mergeByTouch(page, cdp);
    const before = await state(page);
    const source = readySource(before);
    assert.ok(source, `a ready source on the board: ${boardSummary(before).join(' ')}`);
    const at = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [source.xIndex, source.yIndex]);
    await touchTap(cdp, at);
    const after = await waitForState(page, (s) => onBoard(s).length === onBoard(before).length + 1,
                                     'one more item on the board');
    assert.equal(after.counters.energy, before.counters.energy - 1, 'one energy point spent');
  });

  await t.test('progress is kept over a reload', async () => {
    await page.waitForTimeout(4000);  // the game saves a changed state every few seconds
    await page.evaluate(() => window.plumbelle.whenSaved());
    const saved = await state(page);
    await openGame(page, url);
    const reloaded = await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0,
                                        'the game scene after the reload');
    assert.deepEqual(boardSummary(reloaded), boardSummary(saved));
    assert.ok(reloaded.counters.energy < startEnergy, 'the energy spent stays spent');
    assert.ok(!reloaded.screens.includes('ConsentDialog'), 'the consent is remembered');
    await page.screenshot({ path: path.join(output, 'web-after-reload.png') });
  });

  assert.deepEqual(problems, [], 'no script errors on the page');
});

// A phone with a notch and a home bar: the header starts below the top inset and the bottom bar ends above the
// bottom one. Chromium emulates the insets; where it cannot, the page's inset padding is set by hand.
test('the header and the bottom bar keep clear of a notch and a home bar', { timeout: 120000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const insets = { top: 47, bottom: 34 };
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
  const cdp = await context.newCDPSession(page);
  const emulated = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }).then(() => true, () => false);
  await openGame(page, url);
  if (!emulated) {
    await page.evaluate(({ top, bottom }) => {
      Object.assign(document.getElementById('safe-area').style, { paddingTop: `${top}px`, paddingBottom: `${bottom}px` });
    }, insets);
  }
  await enterGame(page, cdp);
  await page.waitForTimeout(2000);  // the board's entrance
  await page.screenshot({ path: path.join(output, 'web-safe-area.png') });
  const rect = (nodePath) => page.evaluate((p) => window.plumbelle.nodeRect(p), nodePath);
  const [header, bar, board] = [await rect('Header'), await rect('Game/NavBar'), await rect('Game/Board')];
  const height = phone.viewport.height;
  assert.ok(header && bar && board, 'the header, the bottom bar and the board are on screen');
  assert.ok(header.y >= insets.top, `the header's top ${header.y} is below the ${insets.top} px notch`);
  assert.ok(bar.y + bar.height <= height - insets.bottom,
            `the bottom bar's bottom ${bar.y + bar.height} is above the home bar at ${height - insets.bottom}`);
  assert.ok(board.y >= header.y + header.height - 1 && board.y + board.height <= bar.y,
            `the board (${board.y} to ${board.y + board.height}) lies between the header and the bottom bar`);
  const itemBar = await rect('Game/ItemInfo');  // the first order's card, under the board
  assert.ok(!itemBar || (itemBar.y >= board.y + board.height - 4 && itemBar.y + itemBar.height <= bar.y),
            `the item bar (${itemBar && itemBar.y}) lies between the board and the bottom bar`);
});
