// Keeping the player's data in the browser: a reload that lands while a save is being written to IndexedDB
// keeps the newest move, at any moment of that write; a browser that cannot store anything plays on and says
// plainly that progress is not kept. Run by scripts/web/test (see browser_test.js).
// Env: PLUMBELLE_WEB_RELOAD_RUNS (reloads timed into running saves; default 4).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const runs = Number(process.env.PLUMBELLE_WEB_RELOAD_RUNS || 4);
const { phone, launchOptions, touchTap, state, waitForState, openGame, enterGame, onBoard, boardSummary, mergePair,
        mergeByTouch } = require('./page_helpers');

const inGame = (s) => s.scene === 'GameScene' && onBoard(s).length > 0;
const seed = () => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; };

// A move the game saves: a merge while there is a pair, else a tap on a ready source.
async function makeAMove(page, cdp) {
  const before = await state(page);
  if (mergePair(before)) return mergeByTouch(page, cdp);
  const source = onBoard(before).find((e) => e.isSource && e.status === 0 && !e.isCoolingDown);
  assert.ok(source, `a pair to merge or a ready source: ${boardSummary(before).join(' ')}`);
  await touchTap(cdp, await page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), [source.xIndex, source.yIndex]));
  await waitForState(page, (s) => onBoard(s).length === onBoard(before).length + 1, 'the spawned item');
  return null;
}

test('a reload while a save is being written keeps the newest move', { timeout: 60000 + runs * 30000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());
  const context = await browser.newContext(phone);
  await context.addInitScript(seed);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (m) => { if (/IndexedDB|way out|\[error\]/.test(m.text())) t.diagnostic(m.text()); });
  const cdp = await context.newCDPSession(page);
  await openGame(page, url);
  await enterGame(page, cdp);
  await page.waitForTimeout(2000);  // the board's entrance
  await page.evaluate(() => window.plumbelle.whenSaved());

  // Reloads at two kinds of moments, in turn: a little into the next write-out's transaction (a different
  // moment each time), and in the first frame that shows the move, before any save of it.
  let lost = 0;
  for (let run = 0; run < runs; ++run) {
    const delay = (run * 7) % 40;
    const moment = run % 2 === 0 ? `${delay} ms into a write-out` : 'in the frame that shows the move';
    await page.evaluate(([wait, intoWriteOut]) => {
      const reload = () => {
        sessionStorage.setItem('expected', JSON.stringify(window.plumbelle.state()));
        location.reload();
      };
      if (!intoWriteOut) {
        const before = JSON.stringify(window.plumbelle.state().board);
        const watch = () => (JSON.stringify(window.plumbelle.state().board) !== before ? reload() : requestAnimationFrame(watch));
        return requestAnimationFrame(watch);
      }
      const open = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode) {
        const transaction = open.apply(this, arguments);
        if (mode === 'readwrite') {
          IDBDatabase.prototype.transaction = open;
          setTimeout(reload, wait);
        }
        return transaction;
      };
    }, [delay, run % 2 === 0]);
    const reloaded = page.waitForEvent('framenavigated', { timeout: 20000 });
    await makeAMove(page, cdp).catch(() => {});  // the reload may come before the move is seen through
    await reloaded;
    await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
    const after = await waitForState(page, inGame, 'the game scene after the reload');
    const expected = JSON.parse(await page.evaluate(() => sessionStorage.getItem('expected')));
    // Energy may refill at the start (it refills with time); everything else is as the player left it.
    const counters = (s) => ({ ...s.counters, energy: undefined });
    const same = JSON.stringify(boardSummary(after)) === JSON.stringify(boardSummary(expected)) &&
                 JSON.stringify(counters(after)) === JSON.stringify(counters(expected)) &&
                 after.counters.energy >= expected.counters.energy;
    if (!same) {
      ++lost;
      const from = await page.evaluate(() => `${window.Module.plumbelleData.restoredFrom} ${window.Module.plumbelleData.lastError}`);
      t.diagnostic(`run ${run} (${moment}, restored from ${from}): expected ${boardSummary(expected).join(' ')} ` +
                   `${JSON.stringify(expected.counters)}, got ${boardSummary(after).join(' ')} ` +
                   `${JSON.stringify(after.counters)}`);
    }
    await page.waitForTimeout(2000);  // the board's entrance
    await page.evaluate(() => window.plumbelle.whenSaved());
  }
  assert.equal(lost, 0, `${lost} of ${runs} reloads into a running save lost the newest move`);
  assert.deepEqual(problems, [], 'no script errors on the page');
});

// Without a place to keep data, the game still starts and plays, and the page says what that means.
for (const [what, breakStorage] of [
  ['a browser without IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); }],
  ['IndexedDB that fails to open', () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => {
        Object.defineProperty(request, 'error', { value: new DOMException('The user denied permission', 'UnknownError') });
        if (request.onerror) request.onerror({ target: request });
      }, 0);
      return request;
    };
  }],
]) {
  test(`${what}: the game plays on and tells the player progress is not kept`, { timeout: 120000 }, async (t) => {
    assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
    const browser = await chromium.launch(launchOptions());
    t.after(() => browser.close());
    const context = await browser.newContext(phone);
    await context.addInitScript(seed);
    await context.addInitScript(breakStorage);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    const cdp = await context.newCDPSession(page);
    await openGame(page, url);
    await enterGame(page, cdp);
    await page.waitForTimeout(2000);
    await mergeByTouch(page, cdp);
    const notice = await page.evaluate(() => {
      const e = document.getElementById('notice');
      return e && getComputedStyle(e).display !== 'none' ? e.textContent : null;
    });
    assert.match(notice || '', /progress will not be kept/i, `the page says so: ${notice}`);
    await page.screenshot({ path: require('node:path').join(process.env.PLUMBELLE_WEB_OUTPUT || '.',
                                                           `web-no-storage-${what.split(' ').pop()}.png`) });
    // The note goes away when tapped, and the game takes touches again.
    const box = await page.evaluate(() => document.getElementById('notice').getBoundingClientRect().toJSON());
    await touchTap(cdp, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display === 'none');
    assert.deepEqual(problems, [], 'no script errors on the page');
  });
}
