// The browser build's figures in headless Chromium as a phone (390 x 844 CSS px at 3x, touch), printed as a
// table and kept as JSON (scripts/web/measure). Every build named in PLUMBELLE_WEB_BUILDS ("name=URL ...")
// is measured in the same run, one after the other, so their columns compare:
//   - bytes downloaded before the board is playable, by kind (the pictures streamed in after the start apart),
//     and in all (gzip as sent);
//   - a first visit to the consent dialog ready for a tap, on 10 Mbit/s with 40 ms and on 4 Mbit/s with 150 ms,
//     the CPU 4x slower;
//   - a returning player (consent given, save in IndexedDB) from navigation to a playable board;
//   - frames per second on the board, idle and while dragging, at full speed and with the CPU 4x slower;
//   - one save written to IndexedDB: each writing transaction after a merge, from its start to its completion
//     (the write-outs' own work; a write-out of the earlier build also read the whole store first).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { launchOptions, touchTap, waitForState, onBoard, mergePair, state } = require('./page_helpers');

const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const builds = (process.env.PLUMBELLE_WEB_BUILDS || `build=${process.env.PLUMBELLE_WEB_URL}`).split(/\s+/)
  .filter(Boolean).map((pair) => { const i = pair.indexOf('='); return { name: pair.slice(0, i), url: pair.slice(i + 1) }; });
const measuredPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const networks = {
  '10 Mbit/s 40 ms': { latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 },
  '4 Mbit/s 150 ms': { latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 2e6 / 8 },
};
const seed = () => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; };

// Times every IndexedDB transaction that writes, from the page's own clock.
function watchStorage() {
  const log = window.__storageLog = [];
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode) {
    const transaction = open.apply(this, arguments);
    if (mode === 'readwrite') {
      const entry = { started: performance.now(), ended: null };
      log.push(entry);
      transaction.addEventListener('complete', () => { entry.ended = performance.now(); });
    }
    return transaction;
  };
}

async function session(browser, { network, cpu } = {}) {
  const context = await browser.newContext(measuredPhone);
  await context.addInitScript(seed);
  await context.addInitScript(watchStorage);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  if (network) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  if (cpu) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return { context, page, cdp };
}

const sinceNavigation = (page) => page.evaluate(() => Math.round(performance.now()));
const consentReady = (s) => s && s.screens && s.screens.includes('ConsentDialog');
const playable = (s) => s && s.scene === 'GameScene' && onBoard(s).length > 0 && !s.screens.includes('ConsentDialog');

async function waitForGame(page, predicate, what, timeout = 120000) {
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout });
  return waitForState(page, predicate, what, timeout);
}

// Bytes that came over the network until `untilMs` (the page's clock), by kind of file. The pictures streamed
// in after the start (pictures.pack) are counted apart when `streamedApart`: the board does not wait for them.
async function downloadedBy(page, untilMs, streamedApart = true) {
  return page.evaluate(([until, apart]) => {
    const kinds = {};
    let total = 0;
    for (const r of [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]) {
      if (r.responseEnd > until || !r.transferSize) continue;
      const name = r.name.split('?')[0];
      if (apart && /\/pictures\.pack$/.test(name)) continue;
      const kind = /\.(png|webp|jpg|avif)$/.test(name) ? 'pictures' : /\.wasm$/.test(name) ? 'wasm'
        : /\.pack$/.test(name) ? 'streamed pictures'
        : /\.data$/.test(name) ? 'data' : /\.(ogg|mp3|wav)$/.test(name) ? 'sounds' : 'page and scripts';
      kinds[kind] = (kinds[kind] || 0) + r.transferSize;
      total += r.transferSize;
    }
    return { total, kinds };
  }, [untilMs, streamedApart]);
}

async function acceptConsent(page, cdp) {
  await page.waitForTimeout(600);  // the dialog's entrance
  await touchTap(cdp, await page.evaluate(() => window.plumbelle.nodeCenter('Screens/ConsentDialog/Panel/Accept')));
}

async function firstVisit(browser, url, network) {
  const { context, page, cdp } = await session(browser, { network, cpu: 4 });
  await page.goto(url);
  await waitForGame(page, consentReady, 'the consent dialog');
  const consentMs = await sinceNavigation(page);
  await acceptConsent(page, cdp);
  await waitForState(page, playable, 'the board', 60000);
  const boardMs = await sinceNavigation(page);
  // Everything streamed in after the start has landed (a build that streams nothing has nothing awaited).
  await page.waitForFunction(() => !(window.Module.plumbelleLatePictures || {}).awaited, null, { timeout: 120000 });
  const streamedMs = await sinceNavigation(page);
  await page.waitForTimeout(3000);
  const bytes = await downloadedBy(page, boardMs);
  const everything = await downloadedBy(page, Infinity, false);
  await context.close();
  return { consentMs, boardMs, streamedMs, bytes, everything };
}

async function framesPerSecond(page, seconds, during) {
  const before = await page.evaluate(() => ({ frames: window.plumbelle.frameStats().frames, at: performance.now() }));
  await Promise.all([page.waitForTimeout(seconds * 1000), during ? during() : null]);
  const after = await page.evaluate(() => ({ frames: window.plumbelle.frameStats().frames, at: performance.now() }));
  return Math.round((10000 * (after.frames - before.frames)) / (after.at - before.at)) / 10;
}

// Holds an item and moves it round in a circle for `seconds`, then lets it go where it started.
async function dragRound(page, cdp, seconds) {
  const s = await state(page);
  const item = onBoard(s).find((e) => e.status === 0 && !e.isBubble && !e.isSource);
  if (!item) return;
  const at = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [item.xIndex, item.yIndex]);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  const started = Date.now();
  for (let i = 0; Date.now() - started < seconds * 1000; ++i) {
    const angle = i / 8;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
      touchPoints: [{ x: at.x + 40 * Math.sin(angle), y: at.y + 40 - 40 * Math.cos(angle) }] });
    await page.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Merges a pair by touch and times the writing transactions that follow, each from its start to its end.
async function timedSaves(page, cdp, count) {
  const timings = [];
  for (let i = 0; i < count; ++i) {
    const pair = mergePair(await state(page));
    if (!pair) break;
    await page.evaluate(() => window.plumbelle.whenSaved());
    const mark = await page.evaluate(() => window.__storageLog.length);
    const [a, b] = pair;
    const from = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [a.xIndex, a.yIndex]);
    const to = await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [b.xIndex, b.yIndex]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
    for (let step = 1; step <= 8; ++step) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
        { x: from.x + ((to.x - from.x) * step) / 8, y: from.y + ((to.y - from.y) * step) / 8 }] });
      await page.waitForTimeout(20);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(4000);  // the save ticker comes round
    await page.evaluate(() => window.plumbelle.whenSaved());
    await page.waitForTimeout(200);
    const durations = await page.evaluate((m) => window.__storageLog.slice(m).filter((e) => e.ended)
      .map((e) => Math.round(e.ended - e.started)), mark);
    timings.push(...durations);
  }
  return timings;
}

async function returning(browser, url) {
  const { context, page, cdp } = await session(browser);
  await page.goto(url);
  await waitForGame(page, (s) => consentReady(s) || playable(s), 'the consent dialog');
  if (consentReady(await state(page))) await acceptConsent(page, cdp);
  await waitForState(page, playable, 'the board');
  await page.waitForTimeout(2500);
  await page.evaluate(() => window.plumbelle.whenSaved());
  const times = [];
  for (let i = 0; i < 3; ++i) {
    await page.goto(url);
    await waitForGame(page, playable, 'the board after a reload');
    times.push(await sinceNavigation(page));
  }
  await page.waitForTimeout(2500);  // the board's entrance
  const frames = {};
  frames.idle = await framesPerSecond(page, 3);
  frames.dragging = await framesPerSecond(page, 3, () => dragRound(page, cdp, 2.8));
  const stats = await page.evaluate(() => window.plumbelle.frameStats());
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  frames.idleCpu4 = await framesPerSecond(page, 3);
  frames.draggingCpu4 = await framesPerSecond(page, 3, () => dragRound(page, cdp, 2.8));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const saves = await timedSaves(page, cdp, 4);
  // The write-outs' own work (the snapshot and handing its chunks over), where the build keeps it.
  const saveWork = await page.evaluate(() => (window.Module.plumbelleData.work || []).map((ms) => Math.round(ms * 10) / 10));
  await context.close();
  return { boardMs: Math.min(...times), boardMsAll: times, frames, drawable: stats.drawable, saves, saveWork };
}

const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const sec = (ms) => (ms / 1000).toFixed(1) + ' s';

function rows(figures) {
  const kinds = (b) => Object.entries(b.kinds).sort((x, y) => y[1] - x[1]).map(([k, v]) => `${k} ${mb(v)}`).join(', ');
  const first = figures.firstVisit['10 Mbit/s 40 ms'];
  const slow = figures.firstVisit['4 Mbit/s 150 ms'];
  const r = figures.returning;
  const sorted = [...r.saves].sort((a, b) => a - b);
  const saves = sorted.length
    ? `median ${sorted[sorted.length >> 1]} ms, ${sorted[0]}–${sorted[sorted.length - 1]} ms over ${sorted.length}` : 'none';
  return [
    ['downloaded before the board is playable', `${mb(first.bytes.total)} (${kinds(first.bytes)})`],
    ['downloaded in all, first visit', `${mb(first.everything.total)} (${kinds(first.everything)})`],
    ['board playable / every picture in, 10 Mbit/s 40 ms, CPU 4x', `${sec(first.boardMs)} / ${sec(first.streamedMs)}`],
    ['consent usable, 10 Mbit/s 40 ms, CPU 4x', sec(first.consentMs)],
    ['consent usable, 4 Mbit/s 150 ms, CPU 4x', sec(slow.consentMs)],
    ['returning player to a playable board', `${sec(r.boardMs)} (${r.boardMsAll.map(sec).join(', ')})`],
    ['frames idle / dragging', `${r.frames.idle} / ${r.frames.dragging} fps`],
    ['frames idle / dragging, CPU 4x', `${r.frames.idleCpu4} / ${r.frames.draggingCpu4} fps`],
    ['drawing resolution', r.drawable.join(' x ')],
    ['one save written to IndexedDB', saves],
    ['the same, the write-out\'s own work', r.saveWork.length
      ? `median ${[...r.saveWork].sort((a, b) => a - b)[r.saveWork.length >> 1]} ms, max ${Math.max(...r.saveWork)} ms`
      : 'not kept by this build'],
  ];
}

(async () => {
  const browser = await chromium.launch(launchOptions());
  const all = {};
  for (const build of builds) {
    const figures = { url: build.url, firstVisit: {} };
    for (const [name, network] of Object.entries(networks)) figures.firstVisit[name] = await firstVisit(browser, build.url, network);
    figures.returning = await returning(browser, build.url);
    all[build.name] = figures;
    console.error(`measured ${build.name}`);
  }
  await browser.close();
  fs.writeFileSync(path.join(output, 'web-figures.json'), JSON.stringify(all, null, 2) + '\n');
  const names = Object.keys(all);
  const table = names.map((n) => rows(all[n]));
  console.log(`| phone ${measuredPhone.viewport.width} x ${measuredPhone.viewport.height} at ${measuredPhone.deviceScaleFactor}x | ${names.join(' | ')} |`);
  console.log(`|---|${names.map(() => '---').join('|')}|`);
  table[0].forEach(([label], i) => console.log(`| ${label} | ${table.map((t) => t[i][1]).join(' | ')} |`));
})().catch((error) => { console.error(error); process.exit(1); });
