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
async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
}
const onBoard = (s) => (s.board && s.board.elements ? s.board.elements : []);
const movable = (e) => e.status === 0 && !e.isBubble && !e.isSource;
const boardSummary = (s) => onBoard(s).map((e) => `${e.key}:${e.level}@${e.xIndex},${e.yIndex}`).sort();


module.exports = { phone, launchOptions, touchTap, touchDrag, state, waitForState, openGame, onBoard, movable,
                   boardSummary };
