// The browser's language in a real Chromium: the page's own texts and the game's come in the language the
// browser asks for (navigator.languages), and English where the game has no catalogue for it.
// Run by scripts/web/test (see browser_test.js for its settings).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const { phone, launchOptions, waitForState, enterGame } = require('./page_helpers');

const cases = [
  { locale: 'de-DE', loading: 'Wird geladen…', orders: 'Bestellungen' },
  { locale: 'fr-CA', loading: 'Chargement…', orders: 'Commandes' },
  { locale: 'pt-BR', orders: 'Pedidos' },
  { locale: 'it-IT', loading: 'Loading…', orders: 'Orders' },
];

for (const c of cases) {
  test(`a browser asking for ${c.locale} gets the page and the game in its language`, { timeout: 120000 }, async (t) => {
    assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
    const browser = await chromium.launch(launchOptions());
    t.after(() => browser.close());
    const context = await browser.newContext({ ...phone, locale: c.locale });
    const page = await context.newPage();
    await page.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
    await page.goto(url);
    if (c.loading) {
      const shown = await page.evaluate(() => document.getElementById('status').textContent);
      // The first words the page shows, before the download's figures replace them.
      assert.ok(shown === c.loading || /\d/.test(shown), `the loading line says "${shown}"`);
      assert.equal(await page.evaluate((english) => (window.plumbellePageTexts || {})[english] || english, 'Loading…'),
                   c.loading);
    }
    await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
    await enterGame(page, await context.newCDPSession(page));
    const game = await waitForState(page, (s) => s.texts && s.texts['Game/NavBar/Tasks/Label'] !== undefined,
                                    'the bar under the board', 40000);
    assert.equal(game.texts['Game/NavBar/Tasks/Label'], c.orders);
    await page.screenshot({ path: path.join(output, `web-language-${c.locale}.png`) });
  });
}
