// The browser build against a real plumbelle_server on this machine: the page's backend setting is checked,
// and a player who plays, loses the browser's storage and comes back with the same device id finds the board
// the server kept. Run by scripts/web/test, which also starts the server and sets PLUMBELLE_WEB_BACKEND.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { phone, launchOptions, state, waitForState, openGame, enterGame, boardSummary, mergeByTouch } =
  require('./page_helpers');

const url = process.env.PLUMBELLE_WEB_URL;
const backend = process.env.PLUMBELLE_WEB_BACKEND;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';

// A device past the tutorial with a fixed id: the id is what the server knows the player by.
const device = { 'prefs.json': '{"key_tutor_finished": 1}\n', device_id: '0123456789abcdef0123456789abcdef\n' };

async function newDevice(browser) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript((seed) => { window.plumbelleDataSeed = seed; }, device);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  return { context, page, cdp: await context.newCDPSession(page), problems };
}

test('the browser build plays against the backend server', { timeout: 180000 }, async (t) => {
  assert.ok(url && backend, 'PLUMBELLE_WEB_URL or PLUMBELLE_WEB_BACKEND is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());

  await t.test('a backend the page does not allow is refused before the game starts', async () => {
    const { context, page } = await newDevice(browser);
    for (const [asked, why] of [['https://saves.example.com', 'does not play against'],
                                ['http://saves.example.com', 'must be https'],
                                ['ftp://127.0.0.1/', 'must be https']]) {
      await page.goto(`${url}?backend=${encodeURIComponent(asked)}`);
      await page.waitForSelector('#loading.failed');
      assert.match(await page.textContent('#status'), new RegExp(why), asked);
    }
    await context.close();
  });

  let saved = null;
  await t.test('a merge played in the page is saved on the server', async () => {
    const { context, page, cdp, problems } = await newDevice(browser);
    await openGame(page, `${url}?backend=${encodeURIComponent(backend)}`);
    assert.equal(await page.evaluate(() => window.plumbelle.backend), backend);
    await enterGame(page, cdp);
    await page.waitForTimeout(2000);  // the board's entrance
    await mergeByTouch(page, cdp);
    await page.waitForTimeout(4000);  // the game saves a changed state every 3 seconds
    saved = await state(page);
    const undelivered = await page.evaluate(() => Module.FS.analyzePath('/data/pending_save.json').exists);
    assert.equal(undelivered, false, 'no save waits for the server');
    await page.screenshot({ path: path.join(output, 'web-backend-game.png') });
    assert.deepEqual(problems, [], 'no script errors on the page');
    await context.close();
  });

  await t.test('with the browser storage gone, the same device finds its board on the server', async () => {
    assert.ok(saved, 'the first device played');
    const { context, page, cdp, problems } = await newDevice(browser);
    await openGame(page, `${url}?backend=${encodeURIComponent(backend)}`);
    const back = await enterGame(page, cdp);
    assert.deepEqual(boardSummary(back), boardSummary(saved));
    assert.equal(back.counters.level, saved.counters.level);
    assert.deepEqual(problems, [], 'no script errors on the page');
    await context.close();
  });
});
