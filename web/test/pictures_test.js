// Streamed pictures, on a 3x phone (drawn at the page's 2x cap): the first screens (the consent, a new player's
// board, a returning player's board) never wait for a streamed picture; one still on its way is a soft tile;
// then every picture lands and none is left awaited; items are stored no larger than the board draws them.
// The stream is held back (the route answers only when the test lets it), so the order is certain.
// Run by scripts/web/test (PLUMBELLE_WEB_URL, PLUMBELLE_CHROMIUM, PLUMBELLE_WEB_OUTPUT).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { phone, launchOptions, touchTap, waitForState, openGame, enterGame } = require('./page_helpers');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const phone3x = { ...phone, deviceScaleFactor: 3 };

async function heldStream(context) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  await context.route('**/pictures.pack', async (route) => { await released; await route.continue(); });
  return release;
}
const pictures = (page) => page.evaluate(() => window.plumbelle.pictures());
const awaited = async (page) => (await pictures(page)).filter((p) => p.awaited).map((p) => p.key);

test('pictures stream in after the start, the first screens never wait for one', { timeout: 240000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());

  await t.test('a new player: the consent and the first board have all their pictures', async () => {
    const context = await browser.newContext(phone3x);
    t.after(() => context.close());
    const release = await heldStream(context);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await openGame(page, url);
    await waitForState(page, (s) => s.screens.includes('ConsentDialog'), 'the consent dialog', 60000);
    assert.deepEqual(await awaited(page), [], 'the consent waits for no picture');
    await enterGame(page, cdp);
    await page.waitForTimeout(2500);  // the board's entrance and the tutorial's first words
    assert.equal((await page.evaluate(() => window.plumbelle.latePictures())).awaited, true, 'the stream is held');
    assert.deepEqual(await awaited(page), [], 'the first board waits for no picture');
    release();
  });

  await t.test('a returning player: the board is whole, the orders show soft tiles until the pictures land',
    async () => {
      const context = await browser.newContext(phone3x);
      t.after(() => context.close());
      const release = await heldStream(context);
      await context.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await openGame(page, url);
      await enterGame(page, cdp);
      await page.waitForTimeout(2000);  // the board's entrance
      assert.deepEqual(await awaited(page), [], 'the board waits for no picture');

      await touchTap(cdp, await page.evaluate(() => window.plumbelle.nodeCenter('Game/NavBar/Tasks')));
      await waitForState(page, (s) => s.screens.includes('TaskList'), 'the orders');
      await page.waitForTimeout(800);
      const waiting = await awaited(page);
      assert.ok(waiting.length > 0, 'the orders show pictures that are still on their way');
      await page.screenshot({ path: path.join(output, 'web-pictures-awaited.png') });

      release();
      await page.waitForFunction(() => !window.plumbelle.latePictures().awaited, null, { timeout: 60000 });
      await page.waitForTimeout(500);
      assert.deepEqual(await awaited(page), [], 'every picture landed');
      const landed = (await pictures(page)).filter((p) => waiting.includes(p.key));
      assert.ok(landed.every((p) => p.size[0] > 0), `the waiting pictures are drawn now: ${JSON.stringify(landed)}`);
      await page.screenshot({ path: path.join(output, 'web-pictures-landed.png') });
    });

  await t.test('items are stored no larger than the board draws them', async () => {
    const context = await browser.newContext(phone3x);
    t.after(() => context.close());
    await context.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
    const page = await context.newPage();
    await openGame(page, url);
    await enterGame(page, await context.newCDPSession(page));
    await page.waitForTimeout(2000);
    const items = (await pictures(page)).filter((p) => p.key.startsWith('items/') && p.drawn[0] > 0);
    assert.ok(items.length > 3, 'items on the board');
    for (const item of items) {
      assert.ok(item.size[0] <= 1.1 * item.drawn[0] && item.size[0] >= 0.9 * item.drawn[0],
                `${item.key}: stored ${item.size[0]} pixels wide, drawn ${item.drawn[0]}`);
    }
  });
});
