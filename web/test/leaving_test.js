// Leaving the page saves: a merge made just before the page goes away, before the 3-second save ticker came
// round, is on the board when the game is opened again. Once on a reload, once from the page's pagehide
// handler alone (the page then dies without any other event). Run by scripts/web/test (see browser_test.js).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const { phone, launchOptions, touchDrag, waitForState, openGame, enterGame, onBoard, boardSummary, mergePair } =
  require('./page_helpers');

const inGame = (s) => s.scene === 'GameScene' && onBoard(s).length > 0;

test('a move made just before leaving the page is kept', { timeout: 180000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());
  const context = await browser.newContext(phone);
  await context.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
  const problems = [];
  let page, cdp;
  async function open() {
    page = await context.newPage();
    page.on('pageerror', (error) => problems.push(error.message));
    cdp = await context.newCDPSession(page);
    await openGame(page, url);
    return enterGame(page, cdp);
  }

  // Merges two equal items by touch and, in the same turn of the page's event loop that sees the merge, holds
  // the game's frames while the merge is still due for saving: the save ticker runs in the frames, so from then
  // on only a way out can save it. A merge the ticker saved first is not held, and another one is made.
  async function mergeAndHoldFrames() {
    for (let merges = 0; merges < 4; ++merges) {
      const pair = mergePair(await page.evaluate(() => window.plumbelle.state()));
      assert.ok(pair, 'two equal items on the board');
      const [a, b] = pair;
      const from = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [a.xIndex, a.yIndex]);
      const to = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [b.xIndex, b.yIndex]);
      await touchDrag(page, cdp, from, to);
      const started = Date.now();
      while (Date.now() - started < 3000) {
        const seen = await page.evaluate(([x, y, key, level]) => {
          const s = window.plumbelle.state();
          const merged = s.board.elements.some((e) => e.xIndex === x && e.yIndex === y && e.key === key &&
                                                      e.level === level);
          if (merged && s.saveDue) window.Module.pauseMainLoop();
          return { merged, s };
        }, [b.xIndex, b.yIndex, b.key, b.level + 1]);
        if (seen.merged && seen.s.saveDue) return seen.s;
        if (seen.merged) break;  // the ticker saved it already
        await page.waitForTimeout(20);
      }
    }
    assert.fail('no merge stayed unsaved long enough to leave the page before the save ticker');
  }

  await t.test('the game starts with its first save behind it', async () => {
    await open();
    await page.waitForTimeout(2000);  // the board's entrance
    await waitForState(page, (s) => !s.saveDue, 'the first save');
    await page.evaluate(() => window.plumbelle.whenSaved());
  });

  await t.test('a reload right after a merge keeps it', async () => {
    const held = await mergeAndHoldFrames();
    await openGame(page, url);
    const reloaded = await waitForState(page, inGame, 'the game scene after the reload');
    assert.deepEqual(boardSummary(reloaded), boardSummary(held));
    assert.deepEqual(reloaded.counters, held.counters);
    await page.waitForTimeout(2000);  // the board's entrance
  });

  await t.test('the pagehide handler alone saves a merge', async () => {
    const held = await mergeAndHoldFrames();
    await page.evaluate(() => {
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
      return window.plumbelle.whenSaved();
    });
    // The renderer dies at once: no unload, no hidden tab, no further frame.
    const crashed = new Promise((resolve) => page.once('crash', resolve));
    page.goto('chrome://crash').catch(() => {});
    await crashed;
    const reopened = await open();
    assert.deepEqual(boardSummary(reopened), boardSummary(held));
    assert.deepEqual(reopened.counters, held.counters);
    await page.screenshot({ path: path.join(output, 'web-after-leaving.png') });
  });

  assert.deepEqual(problems, [], 'no script errors on the page');
});
