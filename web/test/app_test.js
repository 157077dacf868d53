// The browser build as an installed app: Chromium finds nothing against installing it, a reload with the
// server gone plays from the kept copy, and a new build put on the server replaces the kept one whole at the
// next start (never an old file beside a new one). The page's small things: the tab icon, the title in the
// game's font, the player id copied to the page's clipboard, no error about the emoji font left out.
// Serves a copy of the build from this process, so the test can stop the server and deploy over it.
// Run by scripts/web/test (PLUMBELLE_WEB_GAME_DIR: the build's folder).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { phone, launchOptions, touchTap, waitForState, enterGame, onBoard } = require('./page_helpers');

const gameDir = process.env.PLUMBELLE_WEB_GAME_DIR;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.ttf': 'font/ttf' };

// A copy of the build in a folder of its own, served on a free port (or `port`) until closed.
async function serveCopy(t, port = 0) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'plumbelle-app-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // The worker and every file it keeps (its list, as the build wrote it).
  const worker = fs.readFileSync(path.join(gameDir, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
  for (const name of ['sw.js', ...files]) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.cpSync(path.join(gameDir, name), path.join(dir, name));
  }
  const server = http.createServer((request, response) => {
    const file = path.join(dir, decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html'));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const closing = () => (server.listening
    ? new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }) : Promise.resolve());
  t.after(closing);
  return { dir, url: `http://127.0.0.1:${server.address().port}/`, close: closing };
}

async function openApp(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.plumbelle && window.plumbelle.runningSince(), null, { timeout: 60000 });
}
const kept = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.ready;
  // The worker is active once its cache holds the whole build.
  return { active: !!registration.active, caches: await caches.keys(), controlled: !!navigator.serviceWorker.controller };
});

test('the browser build installs as an app, plays offline and takes a new build whole', { timeout: 240000 }, async (t) => {
  assert.ok(gameDir, 'PLUMBELLE_WEB_GAME_DIR is not set (run scripts/web/test)');
  const served = await serveCopy(t);
  // A profile on disk, as a player's: Chromium offers no installing to a private (incognito) context.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plumbelle-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...launchOptions(), ...phone, permissions: ['clipboard-read', 'clipboard-write'] });
  t.after(async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  await context.addInitScript(() => { window.plumbelleDataSeed = { 'prefs.json': '{"key_tutor_finished": 1}\n' }; });
  const page = context.pages()[0] || await context.newPage();
  const problems = [], logged = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => logged.push(message.text()));
  const cdp = await context.newCDPSession(page);

  await t.test('the page: its icon, its title in the game font, no error about the emoji font', async () => {
    await openApp(page, served.url);
    await enterGame(page, cdp);
    const look = await page.evaluate(async () => {
      await document.fonts.ready;
      const title = document.querySelector('#loading h1');
      return { icon: document.querySelector('link[rel="icon"]').href,
               titleFont: getComputedStyle(title).fontFamily, loaded: document.fonts.check('700 40px Quicksand') };
    });
    const icon = await page.request.get(look.icon);
    assert.equal(icon.status(), 200, `the tab icon ${look.icon} is there`);
    assert.match(look.titleFont, /^"?Quicksand/);
    assert.ok(look.loaded, 'the title font has loaded');
    assert.deepEqual(logged.filter((line) => /NotoColorEmoji/.test(line)), []);
  });

  await t.test('"Tap to copy" puts the player id on the page\'s clipboard', async () => {
    await page.waitForTimeout(2000);  // the board's entrance
    await page.evaluate(() => navigator.clipboard.writeText('nothing yet'));
    const settings = await page.evaluate(() => window.plumbelle.nodeCenter('Game/NavBar/Settings'));
    assert.ok(settings, 'a settings button on screen');
    await touchTap(cdp, settings);
    await waitForState(page, (s) => s.screens.includes('SettingsPopup'), 'the settings');
    await page.waitForTimeout(500);  // the popup's entrance
    const shown = await page.evaluate(() => window.plumbelle.nodeText('Screens/SettingsPopup/Panel/Id/Value'));
    assert.ok(shown, 'the settings show the player id');
    await touchTap(cdp, await page.evaluate(() => window.plumbelle.nodeCenter('Screens/SettingsPopup/Panel/Id')));
    await page.waitForTimeout(300);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, shown, 'the player id is on the clipboard');
    // Escape (and a phone's back gesture, which comes the same way) closes the popup on top.
    await page.focus('#canvas');
    await page.keyboard.press('Escape');
    await waitForState(page, (s) => !s.screens.includes('SettingsPopup'), 'the settings closed by Escape', 5000);
  });

  await t.test('a phone held sideways is asked to turn upright', async () => {
    const turn = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    assert.equal(await turn(), 'none');
    await page.setViewportSize({ width: 844, height: 390 });
    assert.equal(await turn(), 'flex');
    await page.screenshot({ path: path.join(process.env.PLUMBELLE_WEB_OUTPUT || '.', 'web-turn-upright.png') });
    await page.setViewportSize(phone.viewport);
    assert.equal(await turn(), 'none');
  });

  await t.test('Chromium finds nothing against installing it', async () => {
    const state = await kept(page);
    assert.ok(state.active, 'the service worker is active');
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest reads without errors');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  });

  await t.test('with the server gone, a reload plays from the kept copy', async () => {
    await page.evaluate(() => window.plumbelle.whenSaved());
    await served.close();
    await openApp(page, served.url);
    const s = await waitForState(page, (x) => x.scene === 'GameScene' && onBoard(x).length > 0, 'the board offline');
    assert.ok(onBoard(s).length > 0);
    // The streamed pictures come from the kept copy too: every one lands, none is left awaited.
    await page.waitForFunction(() => !window.plumbelle.latePictures().awaited, null, { timeout: 30000 });
    assert.ok((await page.evaluate(() => window.plumbelle.latePictures())).files > 100, 'the pictures streamed in offline');
    assert.deepEqual((await page.evaluate(() => window.plumbelle.pictures())).filter((p) => p.awaited), []);
  });

  await t.test('a new build on the server replaces the kept one whole at the next start', async () => {
    const before = await kept(page);
    await page.close();
    // The next build, on the same origin (the app's address does not change between builds): another page
    // text and script, and so another version.
    await served.close();  // already, since the offline start
    const next = await serveCopy(t, Number(new URL(served.url).port));
    const mark = (file, text) => fs.appendFileSync(path.join(next.dir, file), text);
    mark('index.html', '\n<!-- the next build -->\n');
    mark('plumbelle_page.js', '\n// the next build\n');
    const sw = fs.readFileSync(path.join(next.dir, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(next.dir, 'sw.js'), sw.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));

    // Each start runs one build whole: its document, its scripts and its cache agree. The start that finds
    // the new build fetches it and hands over to it at once; one that gives up waiting (a slow answer) plays
    // the kept build, and the next start takes the new one.
    const start = async () => {
      const fresh = await context.newPage();
      fresh.on('pageerror', (error) => problems.push(error.message));
      await openApp(fresh, served.url);
      await waitForState(fresh, (x) => x.scene === 'GameScene' && onBoard(x).length > 0, 'the board');
      const seen = await fresh.evaluate(async () => ({
        document: new XMLSerializer().serializeToString(document).includes('the next build'),
        script: (await fetch('plumbelle_page.js').then((r) => r.text())).includes('the next build'),
        waiting: !!(await navigator.serviceWorker.getRegistration()).waiting,
      }));
      assert.equal(seen.script, seen.document, 'the page and its script come from the same build');
      return { fresh, seen };
    };
    let { fresh, seen } = await start();
    if (!seen.document) {
      await fresh.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null,
                                  { timeout: 30000, polling: 200 });
      await fresh.close();
      ({ fresh, seen } = await start());
    }
    assert.ok(seen.document, 'the next build runs');
    const after = await kept(fresh);
    assert.equal(after.caches.length, 1, `one kept build: ${after.caches}`);
    assert.notDeepEqual(after.caches, before.caches, 'the kept build is the new one');
  });

  assert.deepEqual(problems, [], 'no script errors on the page');
});
