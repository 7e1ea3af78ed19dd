// The saves page of the web build in headless Chromium, through the browser's own clipboard and
// input: an export reaches the page's clipboard, a damaged line there changes nothing, and the
// exported line imports after confirmation, keeping the replaced game as a backup.
//   GORVATH_WEB_SITE=build/web/site node --test tests/web/saves.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launch, waitForLog, hook, tapShown, shownWithin, takeLoginReward } from './web_helpers.mjs';

const site = process.env.GORVATH_WEB_SITE;

const energyOf = (text) => JSON.parse(text).energy;

test('a save goes out through the clipboard and comes back from it', { timeout: 180000 }, async () => {
  assert.ok(site, 'GORVATH_WEB_SITE names the built site (build/web/site)');
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-profile-'));
  const context = await launch(profile);
  try {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    const page = context.pages()[0] || (await context.newPage());
    const ready = waitForLog(page, /first interactive frame/);
    await page.goto(`${server.url}/index.html?arg=--skip-tutorial`);
    await ready;
    await takeLoginReward(page);
    for (let i = 0; i < 10; ++i) await tapShown(page, 'Click');

    // The settings from the top bar (again if a dialog took the first tap), then the saves page.
    const openPage = async () => {
      for (let tries = 0; tries < 3 && !(await shownWithin(page, 'Saves', 0)); ++tries) {
        await tapShown(page, 'Setting_Button');
        await shownWithin(page, 'Saves', 2000);
      }
      await page.waitForTimeout(400);
      await tapShown(page, 'Saves');
      assert.ok(await shownWithin(page, 'Export', 2000), 'the saves page did not open');
      await page.waitForTimeout(400);
    };
    await openPage();
    await tapShown(page, 'Export');
    let line = '';
    for (let i = 0; i < 20 && !line.startsWith('gorvath-save-1.'); ++i) {
      await page.waitForTimeout(100);
      line = await page.evaluate(() => navigator.clipboard.readText());
    }
    assert.ok(line.startsWith('gorvath-save-1.'), `no export on the clipboard: ${line}`);
    const exported = energyOf(await hook(page, 'gorvath_web_saved', 'PlayerData'));
    // The game goes on past the export: thirty taps more.
    await tapShown(page, 'Close');
    await page.waitForTimeout(600);
    await tapShown(page, 'Close');
    await page.waitForTimeout(600);
    for (let i = 0; i < 30; ++i) await tapShown(page, 'Click');
    await openPage();

    // A damaged line: read, refused, nothing asked.
    const damaged = line.slice(0, 40) + (line[40] === 'A' ? 'B' : 'A') + line.slice(41);
    await page.evaluate((text) => navigator.clipboard.writeText(text), damaged);
    await tapShown(page, 'Import');
    assert.equal(await shownWithin(page, 'Replace', 1500), false, 'a damaged line was offered');
    assert.equal(await hook(page, 'gorvath_web_saved', 'Backup.undo.1'), '');

    // The good line, asked for and confirmed: the game starts again on it.
    await page.evaluate((text) => navigator.clipboard.writeText(text), line);
    await tapShown(page, 'Import');
    assert.ok(await shownWithin(page, 'Replace', 3000), 'the import was not asked for');
    const played = BigInt(energyOf(await hook(page, 'gorvath_web_saved', 'PlayerData')));
    await page.waitForTimeout(300);
    await tapShown(page, 'Replace');
    await page.waitForTimeout(1500);
    assert.equal(await shownWithin(page, 'Replace', 0), false);
    const kept = JSON.parse(await hook(page, 'gorvath_web_saved', 'Backup.undo.1'));
    assert.equal(kept.before, 'import', 'the replaced game is kept');
    const now = BigInt(energyOf(await hook(page, 'gorvath_web_saved', 'PlayerData')));
    assert.ok(now >= BigInt(exported) && now < played,
      `the energy ${now} is not the exported ${exported} (played on to ${played})`);
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
