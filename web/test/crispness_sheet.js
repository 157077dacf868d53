// A side-by-side sheet of the board drawn at the phone's full 3x and at the 2x the page caps it to: the same
// corner of the board, enlarged, left 3x and right 2x. Writes crispness-sheet.png to PLUMBELLE_WEB_OUTPUT.
// Run: PLUMBELLE_WEB_URL=... PLUMBELLE_CHROMIUM=... node web/test/crispness_sheet.js (scripts/web/measure's setup)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { launchOptions, enterGame } = require('./page_helpers');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

async function shot(browser, ratio) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(`${url}?pixelRatio=${ratio}`);
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
  await enterGame(page, cdp);
  await page.waitForTimeout(3000);  // the board's entrance
  const board = await page.evaluate(() => window.plumbelle.nodeRect('Game/Board'));
  const clip = { x: board.x, y: board.y + board.height - 130, width: 130, height: 130 };
  const png = await page.screenshot({ clip });
  const drawable = await page.evaluate(() => window.plumbelle.frameStats().drawable);
  await context.close();
  return { png, drawable };
}

(async () => {
  const browser = await chromium.launch(launchOptions());
  const full = await shot(browser, 3);
  const capped = await shot(browser, 2);
  // Put the two side by side in a page of their own, each enlarged so single pixels show.
  const context = await browser.newContext({ viewport: { width: 1220, height: 700 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const img = (b) => `data:image/png;base64,${b.png.toString('base64')}`;
  await page.setContent(`<body style="margin:0;background:#fff4e6;font:700 22px sans-serif;color:#6b3e8e">
    <div style="display:flex;gap:20px;padding:20px">
      <figure style="margin:0"><img src="${img(full)}" style="width:580px;image-rendering:pixelated">
        <figcaption>3x: ${full.drawable.join(' x ')} pixels drawn</figcaption></figure>
      <figure style="margin:0"><img src="${img(capped)}" style="width:580px;image-rendering:pixelated">
        <figcaption>2x: ${capped.drawable.join(' x ')} pixels drawn</figcaption></figure>
    </div></body>`);
  const file = path.join(output, 'crispness-sheet.png');
  fs.writeFileSync(file, await page.screenshot({ fullPage: true }));
  await browser.close();
  console.log(file);
})().catch((error) => { console.error(error); process.exit(1); });
