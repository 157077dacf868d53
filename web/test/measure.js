// Start-up and frame figures of the browser build in headless Chromium, printed as JSON (scripts/web/measure).
// First visit: navigation to the game running and to the consent dialog; after accepting, a reload measures
// navigation to an interactive board with the save in IndexedDB. Then frame timings over a few seconds of play.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { phone, launchOptions, touchTap, waitForState, openGame, onBoard } = require('./page_helpers');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const now = (page) => page.evaluate(() => Math.round(performance.now()));

async function downloads(page) {
  return page.evaluate(() => performance.getEntriesByType('resource')
    .filter((r) => /plumbelle\.(wasm|data|js)$/.test(r.name))
    .map((r) => ({ file: r.name.split('/').pop(), bytes: r.decodedBodySize, ms: Math.round(r.duration) })));
}

(async () => {
  const browser = await chromium.launch(launchOptions());
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const figures = { phone: `${phone.viewport.width}x${phone.viewport.height} CSS px at ${phone.deviceScaleFactor}x` };

  await openGame(page, url);
  figures.firstVisitRunningMs = Math.round(await page.evaluate(() => window.plumbelle.runningSince()));
  const first = await waitForState(page, (s) => s.screens.includes('ConsentDialog') || onBoard(s).length > 0,
                                   'the consent dialog', 60000);
  figures.firstVisitConsentShownMs = await now(page);
  figures.downloads = await downloads(page);
  if (first.screens.includes('ConsentDialog')) {
    await page.waitForTimeout(600);
    await touchTap(cdp, await page.evaluate(() => window.plumbelle.nodeCenter('Screens/ConsentDialog/Panel/Accept')));
  }
  await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0, 'the board', 60000);
  await page.evaluate(() => window.plumbelle.whenSaved());

  await openGame(page, url);
  figures.reloadRunningMs = Math.round(await page.evaluate(() => window.plumbelle.runningSince()));
  await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0, 'the board after a reload', 60000);
  figures.reloadBoardInteractiveMs = await now(page);

  await page.waitForTimeout(5000);
  figures.frames = await page.evaluate(() => window.plumbelle.frameStats());
  await browser.close();
  const text = JSON.stringify(figures, null, 2);
  fs.writeFileSync(path.join(output, 'web-figures.json'), text + '\n');
  console.log(text);
})().catch((error) => { console.error(error); process.exit(1); });
