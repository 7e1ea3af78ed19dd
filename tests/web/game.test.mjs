// The web build in headless Chromium, through the browser's own input: the game starts and
// looks like the desktop's first frame, the tutorial is tapped through at its drawn places, a
// part is bought, and after a reload the progress is still there.
//   GORVATH_WEB_SITE=build/web/site [GORVATH_DESKTOP_SHOT=first.png] node --test tests/web
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  serve, launch, waitForLog, screenshotDiff, hook, tap, tapShown, shownWithin, takeLoginReward,
} from './web_helpers.mjs';

const site = process.env.GORVATH_WEB_SITE;
const desktopShot = process.env.GORVATH_DESKTOP_SHOT;
const outDir = process.env.GORVATH_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-web-'));

function levelsOf(text) {
  const levels = JSON.parse(text).data;
  return levels.reduce((sum, v) => sum + v, 0);
}

test('the game starts, takes taps, saves a purchase that survives a reload', { timeout: 240000 }, async () => {
  assert.ok(site, 'GORVATH_WEB_SITE names the built site (build/web/site)');
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-profile-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const started = Date.now();
    const ready = waitForLog(page, /first interactive frame/);
    await page.goto(`${server.url}/index.html`);
    await ready;
    console.log(`first interactive frame ${Date.now() - started} ms after opening the page`);

    // The first frame as the desktop shows it: the tutorial's welcome over the main screen.
    // The Mecha above it turns and the start-up toasts come and go with the clock, so the part
    // below the Mecha view is compared.
    const webShot = path.join(outDir, 'web-first.png');
    await page.locator('#canvas').screenshot({ path: webShot });
    if (desktopShot) {
      const diff = screenshotDiff(webShot, desktopShot, '540x370+0+590');
      console.log(`against the desktop's first frame: RMSE ${diff.rmse.toFixed(4)}, ` +
        `${(100 * diff.share).toFixed(2)}% of pixels apart`);
      assert.ok(diff.rmse < 0.06 && diff.share < 0.02,
        `the web's first frame is not the desktop's (${JSON.stringify(diff)})`);
    }

    // The tutorial, tapped where it shows.
    let taps = 0;
    for (; taps < 400; ++taps) {
      const point = await hook(page, 'gorvath_web_tutorial_point');
      if (point === '') break;
      const [x, y] = point.split(' ').map(Number);
      await tap(page, x, y);
    }
    console.log(`tutorial done after ${taps} taps`);
    assert.equal(await hook(page, 'gorvath_web_tutorial_point'), '', 'the tutorial never ended');

    await takeLoginReward(page);

    // Energy from the crystal, then a part level bought with it.
    for (let i = 0; i < 40; ++i) await tapShown(page, 'Click');
    const before = levelsOf(await hook(page, 'gorvath_web_saved', 'Level'));
    if ((await hook(page, 'gorvath_web_shown_rect', 'ID:111')) === '') await tapShown(page, 'Tab1');
    await tapShown(page, 'ID:111');
    // The level reaches the saved record at the next save tick (a second at most; more on a
    // loaded machine, where frames come slower).
    let after = before;
    for (const end = Date.now() + 10000; after <= before && Date.now() < end;) {
      await page.waitForTimeout(200);
      after = levelsOf(await hook(page, 'gorvath_web_saved', 'Level'));
    }
    await page.locator('#canvas').screenshot({ path: path.join(outDir, 'web-bought.png') });
    assert.ok(after > before, `no part level was bought (levels ${before} -> ${after})`);

    // The tick saves every second and the page copies the save to IndexedDB after each.
    const syncs = await page.evaluate(() => window.gorvathSyncs || 0);
    await page.waitForFunction((n) => (window.gorvathSyncs || 0) > n + 1, syncs, { timeout: 10000 });
    const saved = await hook(page, 'gorvath_web_saved', 'Level');

    // A hidden tab pauses the game and copies its save out at once, as a phone's home button
    // would; shown again, it plays on.
    const beforeHiding = await page.evaluate(() => window.gorvathSyncs);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((n) => window.gorvathSyncs > n, beforeHiding, { timeout: 5000 });
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });

    const again = waitForLog(page, /first interactive frame/);
    await page.reload();
    await again;
    assert.equal(await hook(page, 'gorvath_web_saved', 'Level'), saved, 'the bought level was lost');
    assert.equal(await hook(page, 'gorvath_web_tutorial_point'), '', 'the tutorial came back');
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
