// The guided first play in a real Chromium, by touch, as a new player meets it: a fresh browser profile, no
// seeded preferences. The finger follows the tutorial's arrow (the state dump's /tutorial tells what it shows:
// a merge between two cells, a tap on a cell, or the canvas point of the button it points at) from the welcome
// to the second hand-in, and a reload afterwards does not show the tutorial again.
// Run by scripts/web/test, which builds the game, serves it and sets:
//   PLUMBELLE_WEB_URL (the served page), PLUMBELLE_CHROMIUM (browser), PLUMBELLE_WEB_OUTPUT (screenshots)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { chromium } = require('playwright-core');

const url = process.env.PLUMBELLE_WEB_URL;
const output = process.env.PLUMBELLE_WEB_OUTPUT || '.';
const { phone, launchOptions, touchTap, touchDrag, state, waitForState, openGame, onBoard } =
  require('./page_helpers');

const step = (s) => (s && s.tutorial ? s.tutorial.step : 0);
const shows = (s, screen) => s.screens.includes(screen);

test('a new player follows the tutorial arrow by touch to its end, and a reload does not show it again',
     { timeout: 240000 }, async (t) => {
  assert.ok(url, 'PLUMBELLE_WEB_URL is not set (run scripts/web/test)');
  const browser = await chromium.launch(launchOptions());
  t.after(() => browser.close());
  const context = await browser.newContext(phone);  // a profile of its own: nothing saved, nothing seeded
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const cdp = await context.newCDPSession(page);

  const canvasPoint = (x, y) => page.evaluate(([px, py]) => window.plumbelle.canvasPoint(px, py), [x, y]);
  const cell = (c) => page.evaluate(([x, y]) => window.plumbelle.cellCenter(x, y), c);
  const node = (p) => page.evaluate((nodePath) => window.plumbelle.nodeCenter(nodePath), p);
  const shot = (name) => page.screenshot({ path: path.join(output, `web-tutorial-${name}.png`) });

  // Whether the page's state comes to satisfy `predicate` within `ms`.
  async function until(predicate, ms) {
    for (const started = Date.now(); Date.now() - started < ms;) {
      if (predicate(await state(page))) return true;
      await page.waitForTimeout(100);
    }
    return false;
  }
  // A drag between two board cells; a few moves are enough for the board to see a drag.
  const drag = async (from, to) => touchDrag(page, cdp, await cell(from), await cell(to), 4);

  const itemIn = (s, [x, y]) => onBoard(s).find((e) => e.xIndex === x && e.yIndex === y);

  // The gesture the arrow shows in state `s`, made once.
  async function followArrow(s) {
    const arrow = s.tutorial.arrow;
    if (arrow.shows === 'merge') {
      const [a, b] = [itemIn(s, arrow.from), itemIn(s, arrow.to)];
      assert.ok(a && b && a.key === b.key && a.level === b.level,
                `the arrow slides between two equal items: ${JSON.stringify([a, b])}`);
      assert.ok(await cell(arrow.from) && await cell(arrow.to),
                `the arrow's cells ${arrow.from}, ${arrow.to} are on screen`);
      await drag(arrow.from, arrow.to);
    } else if (arrow.shows === 'tap') {
      const at = await cell(arrow.to);
      assert.ok(at, `the arrow's cell ${arrow.to} is on screen`);
      await touchTap(cdp, at);
    } else {
      assert.equal(arrow.shows, 'point', `an arrow that shows something to do: ${JSON.stringify(arrow)}`);
      assert.ok(arrow.at, 'the pointing arrow tells where its button is');
      await touchTap(cdp, await canvasPoint(arrow.at[0], arrow.at[1]));
    }
  }

  // Follows the arrow until the step moves on. A guide can be up a moment before the finger may act (the
  // board's items still flying in, a screen still coming in): then the same gesture is made again. A pointing
  // arrow is followed once it says where its button is (its button may still be on its way in).
  const placed = (arrow) => arrow && (arrow.shows !== 'point' || arrow.at);
  async function followArrowPast(from) {
    for (let attempt = 0; attempt < 4; ++attempt) {
      await tapThroughStory();
      const s = await waitForState(page, (x) => step(x) !== from || (placed(x.tutorial.arrow) && x.tutorial.mode !== 'off'),
                                   `the arrow at step ${from}`);
      if (step(s) !== from) return;
      await followArrow(s);
      if (await until((x) => step(x) !== from, 2500)) return;
    }
    assert.fail(`following the arrow did not end step ${from}: ${JSON.stringify((await state(page)).tutorial)}`);
  }

  // Taps through the story's lines and the next order's introduction (its Skip) until neither is up; the
  // rewards popup goes by itself.
  async function tapThroughStory() {
    for (let i = 0; i < 40; ++i) {
      const s = await state(page);
      if (shows(s, 'NextTaskPopup')) {
        const skip = await node('Screens/NextTaskPopup/Panel/Skip');
        if (skip) await touchTap(cdp, skip);
      } else if (shows(s, 'BakeryDialog')) {
        await touchTap(cdp, await canvasPoint(540, 60));  // anywhere: the dialog or the shade over the header
      } else if (!shows(s, 'RewardsPopup')) {
        return;
      }
      await page.waitForTimeout(300);
    }
    assert.fail('the story popups did not end');
  }

  // Two equal items that may be merged: same family and level, below the top, not locked or hidden.
  function mergePair(s) {
    const items = onBoard(s).filter((e) => !e.isSource && !e.isBubble && e.status !== 2);
    for (const a of items) {
      if (a.status !== 0 || a.level >= a.maxLevel) continue;
      const b = items.find((e) => e !== a && e.key === a.key && e.level === a.level);
      if (b) return [a, b];
    }
    return null;
  }

  // Free play after the finish: bakes at the oven and merges what matches, as a player would, until an item of
  // the second order arrives and the tutorial points at the task button again.
  async function playUntilTheSecondOrderIsServed() {
    const itemCount = (s) => onBoard(s).length;
    for (let tap = 0; tap < 40 && step(await state(page)) === 11; ++tap) {
      const before = itemCount(await state(page));
      await touchTap(cdp, await cell([3, 0]));
      await until((s) => itemCount(s) > before || step(s) !== 11, 1500);
      for (let merges = 0; merges < 10; ++merges) {
        const s = await state(page);
        const pair = step(s) === 11 && mergePair(s);
        if (!pair) break;
        const [a, b] = pair;
        await drag([a.xIndex, a.yIndex], [b.xIndex, b.yIndex]);
        await until((x) => step(x) !== 11 || onBoard(x).some((e) => e.xIndex === b.xIndex && e.yIndex === b.yIndex &&
                                                              e.key === b.key && e.level === b.level + 1), 1500);
      }
    }
  }

  await openGame(page, url);
  await waitForState(page, (s) => shows(s, 'ConsentDialog'), 'the consent dialog on a first visit');
  await page.waitForTimeout(600);  // the dialog's entrance
  await touchTap(cdp, await node('Screens/ConsentDialog/Panel/Accept'));

  const welcome = await waitForState(page, (s) => step(s) === 1 && shows(s, 'TutorialPopUp'),
                                     'the tutorial popup at step 1');
  assert.equal(welcome.tutorial.finished, false);
  const steps = [1];
  await page.waitForTimeout(800);  // the popup's entrance
  await shot('01-welcome');
  // One tap turns the page; the button starts the guided play.
  const helpHer = 'Screens/TutorialPopUp/Panel/HelpPanel/HelpHer';
  for (let attempt = 0; attempt < 10 && step(await state(page)) === 1; ++attempt) {
    const at = await node(helpHer);
    await touchTap(cdp, at || await canvasPoint(540, 960));
    await page.waitForTimeout(600);
  }

  // How long each step took, in the test's report: where the time goes when this test gets slow.
  let stepStarted = Date.now();
  const timings = [];
  while (step(await state(page)) < 15) {
    const s = await state(page);
    const at = step(s);
    if (at !== steps[steps.length - 1]) {
      timings.push(`${steps[steps.length - 1]}: ${Date.now() - stepStarted} ms`);
      stepStarted = Date.now();
      steps.push(at);
    }
    if (at === 2) {
      await tapThroughStory();
      await waitForState(page, (x) => step(x) !== 2, 'the merges after the first story');
    } else if (at === 11) {
      assert.equal(s.tutorial.finished, true, 'the finish is recorded at step 11');
      await playUntilTheSecondOrderIsServed();
      assert.notEqual(step(await state(page)), 11, 'free play brought an item of the second order');
    } else {
      if ([3, 8, 9, 12].includes(at)) {
        await page.waitForTimeout(800);  // the arrow's first slide or bob, for the picture
        await shot(`${String(at).padStart(2, '0')}-arrow`);
      }
      await followArrowPast(at);
    }
  }
  timings.push(`${steps[steps.length - 1]}: ${Date.now() - stepStarted} ms`);
  steps.push(15);
  t.diagnostic(`time per step: ${timings.join(', ')}`);
  assert.deepEqual(steps, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);
  const done = await waitForState(page, (s) => s.tutorial.mode === 'off' && !shows(s, 'TaskList'),
                                  'the board after the second hand-in');
  assert.equal(done.story.currentCompleted, 2);
  await page.waitForTimeout(600);
  await shot('15-done');

  await page.evaluate(() => window.plumbelle.whenSaved());
  await openGame(page, url);
  const reloaded = await waitForState(page, (s) => s.scene === 'GameScene' && onBoard(s).length > 0,
                                      'the game scene after the reload');
  await page.waitForTimeout(1500);  // long enough for a popup to come in
  const later = await state(page);
  assert.equal(step(later), 15, 'the tutorial stays behind the player');
  assert.equal(later.tutorial.mode, 'off');
  assert.ok(!shows(later, 'TutorialPopUp') && !shows(later, 'ConsentDialog'), `screens: ${later.screens}`);
  assert.equal(reloaded.story.currentCompleted, 2, 'both hand-ins are kept');
  assert.deepEqual(problems, [], 'no script errors on the page');
});
