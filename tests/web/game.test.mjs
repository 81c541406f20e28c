// The web build played in headless Chromium as a phone, by touch: the splash,
// audio that starts with the first touch, a fight won, a unit bought with the
// coins, a merge by dragging, a reload and a closed tab that find the same
// game, a mouse that works as the finger does, a hidden tab that stops the
// game's clock, the promotion panel against
// the promotion host served on this machine, then the same phone offline:
// the game starts from its service worker and the panel shows what it cached;
// a link that opens a tab which knows nothing of the game's; a hidden tab
// that is silent; the first won level asking the browser to keep the save.
// A save carried by its code, the notices of a store that keeps nothing, the
// home-screen hint on WebKit. Two tabs of one
// phone that share one save: one plays, the other waits until asked, and the
// save stays whole. No console error and no breach of the page's
// Content-Security-Policy on the way. Leaves a screenshot of the phone's view (the
// level screen) in build/screenshots/ (MB_SCREENSHOT_DIR=docs/screenshots to
// refresh the one in the docs).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {
  controlCentre, cover, filesSaved, finger, launchForTest, pageHeaders, phone, phonePage, read, recordStoreWrites, root,
  savedProfile, serveWeb, servePromo, state, storeWrites, tapControl, toPage, until, watchedPage, webDir,
} from './support.mjs';

const screenshotDir = path.resolve(root, process.env.MB_SCREENSHOT_DIR || 'build/screenshots');

const shown = (s, name) => s.shown.includes(name);
const board = (s) => s.board.map((c) => (c.kind === 'none' ? '-' : `${c.kind} ${c.level}`));

// The feed the promotion host serves, with its two pictures (a PNG and a JPG).
function promoFeed() {
  const png = fs.readFileSync(path.join(webDir, 'icon-192.png'));
  const jpg = execFileSync('convert', [path.join(webDir, 'icon-512.png'), '-background', '#10203a', '-flatten',
    '-resize', '256x256', 'jpg:-']);
  const feed = {
    Active: 'yes', Name: 'Tower Quest', IdGame: 'com.studio.tower',
    ImageIcon: 'https://merge-battle.example/icon.png', ImageStart: 'https://merge-battle.example/start.jpg',
  };
  return { feed, pictures: { '/icon.png': png, '/start.jpg': jpg } };
}

test('the web build, played on a phone', { timeout: 600_000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(webDir, 'merge-battle.wasm')), `no web build in ${webDir}: run make web`);
  const web = await serveWeb();
  const { feed, pictures } = promoFeed();
  const promo = await servePromo(feed, pictures);
  const browser = await launchForTest(t, promo.port);
  t.after(async () => { await browser?.close(); web.close(); promo.close(); });
  if (!browser) return;
  let { context, page, errors, violations } = await phonePage(browser);
  let errors2 = [], errorsOffline = [], violations2 = [], violationsOffline = [];
  let touch = await finger(page);
  const audio = () => read(page, "window.Module?.SDL2?.audioContext?.state ?? 'none'");
  // Every request for persistent storage, in a browser that has not granted it yet.
  await context.addInitScript(() => {
    window.mbTestPersistAsks = 0;
    if (!navigator.storage?.persist) return;
    const real = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persisted = () => Promise.resolve(false);
    navigator.storage.persist = () => { window.mbTestPersistAsks += 1; return real(); };
  });
  const persistAsks = () => read(page, 'window.mbTestPersistAsks');

  let level;
  await t.test('the splash leads to the level screen', async () => {
    await page.goto(web.url);
    await until(page, 'the splash', (s) => s.scene === 'splash' || s.scene === 'levels');
    level = await until(page, 'the level screen',
      (s) => s.scene === 'levels' && shown(s, 'btn_fight') && s.labels.level_nbr_txt === 'LEVEL1', 120);
    assert.equal(level.labels.level_nbr_txt, 'LEVEL1');
    assert.equal(board(level)[2], 'monster 1');
    assert.equal(await persistAsks(), 0, 'nothing is asked of the browser at load');
  });

  await t.test('audio waits for the first touch, then plays', async () => {
    assert.equal(await audio(), 'suspended', 'the browser holds audio until the page is touched');
    await touch.tap(toPage([540, 760]));  // open ground between the armies
    const end = Date.now() + 10_000;
    while ((await audio()) !== 'running' && Date.now() < end) await page.waitForTimeout(100);
    assert.equal(await audio(), 'running');
  });

  await t.test('Fight plays a battle to the win panel', async () => {
    await tapControl(page, touch, 'btn_fight');
    await until(page, 'the battle', (s) => s.flags.game_start || shown(s, 'winpanel'), 30);
    await until(page, 'the win panel', (s) => shown(s, 'winpanel'), 240);
    const earned = (s) => Number(/\d+/.exec(s.labels.txt_earning_win)?.[0] || 0);
    await until(page, 'the win\'s coins', (s) => earned(s) > 0 && s.profile.coin === earned(s), 10);
    // The prize spin offers more for an advert; the player takes the coins as they are.
    await tapControl(page, touch, 'no_thanks_btn');
    level = await until(page, 'the second level, with coins to spend',
      (s) => s.labels.level_nbr_txt === 'LEVEL2' && shown(s, 'btn_fight') && shown(s, 'btn_monster_'), 60);
    assert.equal(await persistAsks(), 1, 'the first won level asks the browser to keep the save, once');
    assert.equal(await page.isVisible('#mb-note-home'), false, 'no home-screen hint outside WebKit');
  });

  await t.test('the coins buy a unit', async () => {
    const before = level;
    assert.ok(shown(before, 'btn_monster_'), `a unit for coins is offered; shown: ${before.shown}`);
    await tapControl(page, touch, 'btn_monster_');
    level = await until(page, 'the bought unit', (s) => s.free.length === before.free.length - 1, 20);
    assert.ok(level.profile.coin < before.profile.coin, 'the unit cost coins');
  });

  await t.test('a touch drag merges two units', async () => {
    const monsters = board(level).flatMap((c, i) => (c === 'monster 1' ? [i] : []));
    assert.ok(monsters.length >= 2, `two level-1 units to merge: ${board(level)}`);
    const [from, to] = monsters;
    await touch.drag(toPage(level.screen.cells[from]), toPage(level.screen.cells[to]));
    level = await until(page, 'the merge', (s) => board(s)[to] === 'monster 2' && board(s)[from] === '-', 20);
    if (shown(level, 'new_character_monster_panel')) {
      await tapControl(page, touch, 'btn_close_new_character_monster_panel');
      level = await until(page, 'the panel closed', (s) => !shown(s, 'new_character_monster_panel'), 20);
    }
  });

  await t.test('a reload finds the same board, coins and level', async () => {
    const before = level;
    await page.waitForTimeout(300);
    await page.reload();
    const after = await until(page, 'the level screen again',
      (s) => s.scene === 'levels' && shown(s, 'btn_fight') && /\d/.test(s.labels.level_nbr_txt), 120);
    assert.deepEqual(board(after), board(before));
    assert.equal(after.labels.txt_mmoney, before.labels.txt_mmoney);
    assert.equal(after.labels.level_nbr_txt, before.labels.level_nbr_txt);
    level = after;
    await page.waitForTimeout(500);
    fs.mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: path.join(screenshotDir, 'web_phone.png') });
  });

  await t.test('a closed tab, opened again, finds the same game', async () => {
    const before = level;
    await page.close();
    ({ page, errors: errors2, violations: violations2 } = await watchedPage(context));
    touch = await finger(page);
    await page.goto(web.url);
    // On the way, the splash's privacy link: a new tab that has no handle on
    // the game's page and was not told its address.
    const opening = context.waitForEvent('page', { timeout: 20_000 });
    await tapControl(page, touch, 'privacyPolicy');
    const opened = await opening;
    await opened.waitForLoadState();
    assert.equal(opened.url(), 'https://merge-battle.example/privacy');
    assert.equal(await read(opened, 'window.opener'), null, 'the opened page cannot reach the game through window.opener');
    assert.equal(await read(opened, 'document.referrer'), '');
    assert.equal(promo.hits.referers[promo.hits.lastIndexOf('/privacy')], null, 'no Referer named the game');
    await opened.close();
    await page.bringToFront();
    const after = await until(page, 'the level screen in the new tab',
      (s) => s.scene === 'levels' && shown(s, 'btn_fight') && /\d/.test(s.labels.level_nbr_txt), 120);
    assert.deepEqual(board(after), board(before));
    assert.equal(after.labels.txt_mmoney, before.labels.txt_mmoney);
    assert.equal(after.labels.level_nbr_txt, before.labels.level_nbr_txt);
  });

  await t.test('a mouse works as the finger does', async () => {
    const s = await until(page, 'the settings button', (s) => Boolean(s.screen.controls.btn_setting), 30);
    const at = controlCentre(s, 'btn_setting');
    await page.mouse.click(at.x, at.y);
    const open = await until(page, 'the settings panel', (s) => shown(s, 'setting_panel') && s.screen.controls.btn_close, 10);
    const close = controlCentre(open, 'btn_close');
    await page.mouse.click(close.x, close.y);
    await until(page, 'the settings panel closed', (s) => !shown(s, 'setting_panel'), 10);
  });

  await t.test('a hidden tab stops the game clock; shown again, it runs on from where it stopped', async () => {
    const setHidden = (hidden) => page.evaluate((h) => {
      if (h) {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      } else {
        delete document.visibilityState;
        delete document.hidden;
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    assert.equal(await audio(), 'running', 'the sound plays before the tab is hidden');
    await setHidden(true);
    await page.waitForTimeout(200);
    const hidAt = (await state(page)).time;
    assert.equal(await audio(), 'suspended', 'a hidden tab is silent');
    await page.waitForTimeout(1500);
    assert.ok((await state(page)).time - hidAt < 0.1, 'the clock stood still while hidden');
    assert.equal(await audio(), 'suspended');
    await setHidden(false);
    await page.waitForTimeout(700);
    const ran = (await state(page)).time - hidAt;
    assert.ok(ran > 0.2 && ran < 1.2, `the clock ran on without the hidden time (${ran.toFixed(2)} s)`);
    assert.equal(await audio(), 'running', 'shown again, the sound goes on');
  });

  await t.test('the promotion panel fills from the promotion host', async () => {
    await tapControl(page, touch, 'btn_setting');
    await tapControl(page, touch, 'btn_promo');
    const filled = await until(page, 'the promotion', (s) => s.pictures.image_icon && s.pictures.image_start, 30);
    assert.deepEqual(filled.pictures.image_icon, [192, 192]);
    assert.deepEqual(filled.pictures.image_start, [256, 256]);
    assert.equal(filled.labels.title, 'Tower Quest');
    assert.ok(promo.hits.includes('/promo/feed.json'));
    await filesSaved(page);
  });

  await t.test('offline, the installed game starts from its cache and the panel shows the cached promotion', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const hits = promo.hits.length;
    await page.close();
    web.close();
    promo.close();
    ({ page, errors: errorsOffline, violations: violationsOffline } = await watchedPage(context));
    touch = await finger(page);
    await page.goto(web.url);
    const back = await until(page, 'the level screen offline',
      (s) => s.scene === 'levels' && shown(s, 'btn_fight') && /\d/.test(s.labels.level_nbr_txt), 120);
    assert.deepEqual(board(back), board(level));
    await tapControl(page, touch, 'btn_setting');
    await tapControl(page, touch, 'btn_promo');
    const cached = await until(page, 'the cached promotion', (s) => s.pictures.image_icon && s.pictures.image_start, 30);
    assert.equal(cached.labels.title, 'Tower Quest');
    assert.equal(promo.hits.length, hits, 'nothing reached the promotion host');
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(screenshotDir, 'web_phone_offline_promo.png') });
  });

  await t.test('nothing went to the console as an error, and nothing breached the page\'s policy', () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(errors2, []);
    // Offline the browser reports each request that found no network; nothing else may show.
    assert.deepEqual(errorsOffline.filter((e) => !/net::ERR_|Failed to fetch/.test(e)), []);
    assert.deepEqual([...violations, ...violations2, ...violationsOffline], []);
  });
});

test('a browser without WebGL2 is told so instead of a blank page', { timeout: 120_000 }, async (t) => {
  const web = await serveWeb();
  const browser = await launchForTest(t);
  t.after(async () => { await browser?.close(); web.close(); });
  if (!browser) return;
  const { context, page, violations } = await phonePage(browser);
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(web.url);
  await page.waitForSelector('#message:has-text("WebGL 2")', { timeout: 10_000 });
  assert.ok(await page.isVisible('#message'));
  assert.ok(!web.stats.requests.includes('/merge-battle.wasm'), 'the game was not downloaded for nothing');
  assert.deepEqual(violations, []);
});

// Two tabs of one phone and one save. Tab A plays; tab B, opened later, says
// the game is open elsewhere and writes nothing. A buys three units (10000 →
// 9604 coins); B takes the save over, finds A's board and balance, and wins a
// fight; A, stopped, writes nothing more; A takes the save back and finds
// B's. At every step the stored save is what the owning tab shows, so no
// purchase is refunded and no earning lost. Once with the Web Locks API, once
// without it (the page's BroadcastChannel stand-in).
const levelScreen = (s) => s.scene === 'levels' && shown(s, 'btn_fight') && /\d/.test(s.labels.level_nbr_txt);
const waitPanel = async (page, title) => {
  const end = Date.now() + 30_000;
  let last = null;
  while (Date.now() < end) {
    last = await cover(page);
    if (last?.panel === title) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for the panel "${title}"; last seen: ${JSON.stringify(last)}`);
};
// Opens the game on `page` for the first time, then again with `coins` in the save.
async function startWithCoins(page, url, coins) {
  await page.goto(url);
  await until(page, 'the first launch', levelScreen, 120);
  await read(page, `localStorage.setItem('merge-battle:coin', 'i:${coins}')`);
  await page.reload();
  return until(page, 'the level screen again', levelScreen, 120);
}
const saveWrites = async (page) => (await storeWrites(page)).filter((w) => w.key === null || w.key.startsWith('merge-battle:'));

for (const { mechanism, withoutLocks } of [
  { mechanism: 'Web Locks', withoutLocks: false },
  { mechanism: 'a BroadcastChannel, where there are no Web Locks', withoutLocks: true },
]) {
  test(`two tabs keep one save whole (${mechanism})`, { timeout: 400_000 }, async (t) => {
    const web = await serveWeb();
    const browser = await launchForTest(t);
    t.after(async () => { await browser?.close(); web.close(); });
    if (!browser) return;
    const { context, page: a, errors: errorsA, violations: violationsA } = await phonePage(browser);
    await recordStoreWrites(context);
    if (withoutLocks) await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const touchA = await finger(a);

    await t.test('tab A plays, with 10000 coins', async () => {
      const s = await startWithCoins(a, web.url, 10000);
      assert.equal(s.profile.coin, 10000);
      assert.equal(await read(a, 'navigator.locks === undefined'), withoutLocks);
    });

    // A player plays in the tab in front; a tab behind it runs slowly, if at all.
    const { page: b, errors: errorsB, violations: violationsB } = await watchedPage(context);
    const touchB = await finger(b);
    let boardA;
    await t.test('tab B says the game is open elsewhere, and neither starts it nor writes', async () => {
      await b.bringToFront();
      await b.goto(web.url);
      const seen = await waitPanel(b, 'Open in another tab');
      assert.equal(seen.over, false);
      await b.waitForTimeout(1500);  // long enough for the game's files to have arrived
      assert.equal(await state(b), null, 'the game did not start in tab B');
      assert.deepEqual(await saveWrites(b), []);
      if (!withoutLocks) {
        fs.mkdirSync(screenshotDir, { recursive: true });
        await b.screenshot({ path: path.join(screenshotDir, 'web_other_tab.png') });
      }
    });

    await t.test('tab A buys three units while B waits', async () => {
      await a.bringToFront();
      let s = await state(a);
      for (let i = 0; i < 3; ++i) {
        const free = s.free.length;
        await tapControl(a, touchA, 'btn_monster_');
        s = await until(a, `purchase ${i + 1}`, (x) => x.free.length === free - 1, 20);
      }
      s = await until(a, 'the balance after three purchases', (x) => x.profile.coin === 9604, 10);
      boardA = board(s);
      assert.deepEqual(await savedProfile(a), s.profile);
      assert.deepEqual(await saveWrites(b), [], 'tab B still wrote nothing');
    });

    let lossA = 0;
    await t.test('tab B takes over: it finds A\'s board and balance, and A stops', async () => {
      await b.bringToFront();
      await b.tap('#panel-button');
      const s = await until(b, 'the game in tab B', levelScreen, 120);
      assert.equal(s.profile.coin, 9604, 'no purchase of A was refunded');
      assert.deepEqual(board(s), boardA);
      const seen = await waitPanel(a, 'Moved to another tab');
      assert.equal(seen.over, true, 'the panel stands over A\'s stopped game');
      lossA = (await saveWrites(a)).length;
      if (!withoutLocks) await a.screenshot({ path: path.join(screenshotDir, 'web_moved_tab.png') });
    });

    let last;
    await t.test('tab B fights and wins; A writes nothing more', async () => {
      await tapControl(b, touchB, 'btn_fight');
      await until(b, 'the win panel', (s) => shown(s, 'winpanel'), 240);
      const earned = (s) => Number(/\d+/.exec(s.labels.txt_earning_win)?.[0] || 0);
      const won = await until(b, 'the win\'s coins', (s) => earned(s) > 0 && s.profile.coin === 9604 + earned(s), 10);
      await tapControl(b, touchB, 'no_thanks_btn');
      last = await until(b, 'the next level', (s) => s.labels.level_nbr_txt === 'LEVEL2' && shown(s, 'btn_fight'), 60);
      assert.equal(last.profile.coin, 9604 + earned(won), 'the balance A left plus what B earned');
      assert.deepEqual(await savedProfile(b), last.profile, 'the save is what tab B shows');
      const writesA = await saveWrites(a), writesB = await saveWrites(b);
      assert.equal(writesA.length, lossA, 'tab A wrote nothing after it stopped');
      assert.ok(writesB.length > 0);
      assert.ok(writesA.every((w) => w.owned) && writesB.every((w) => w.owned), 'each write came from the owner');
      assert.ok(Math.max(...writesA.map((w) => w.at)) <= Math.min(...writesB.map((w) => w.at)),
        'every write of B came after the last of A');
    });

    await t.test('tab A takes the save back and finds B\'s game', async () => {
      await a.bringToFront();
      await a.tap('#panel-button');
      const s = await until(a, 'the game in tab A again', (x) => levelScreen(x) && x.labels.level_nbr_txt === 'LEVEL2', 120);
      assert.equal(s.profile.coin, last.profile.coin, 'no earning of B was lost');
      assert.deepEqual(board(s), board(last));
      await waitPanel(b, 'Moved to another tab');
      assert.deepEqual(await savedProfile(a), s.profile);
    });

    await t.test('a stopped tab\'s game, even run on by force, stores nothing', async () => {
      const before = (await saveWrites(b)).length;
      const saved = await savedProfile(a);
      await b.bringToFront();
      await read(b, "Module.resumeMainLoop(); document.getElementById('cover').classList.add('gone')");
      const s = await state(b);
      await tapControl(b, touchB, 'btn_monster_');
      await until(b, 'the purchase in tab B\'s memory', (x) => x.free.length === s.free.length - 1, 20);
      assert.equal((await saveWrites(b)).length, before, 'tab B wrote nothing');
      assert.deepEqual(await savedProfile(a), saved);
      assert.equal((await state(a)).profile.coin, saved.coin);
    });

    await t.test('no console error, no breach of the page\'s policy', () => {
      assert.deepEqual([...errorsA, ...errorsB], []);
      assert.deepEqual([...violationsA, ...violationsB], []);
    });
  });
}

// A save carried by its code. The code below was written by the window's
// build (tests/savecode reads the same text): the phone takes it, and the
// phone's own code, shown on the page's field with a copy and a file, brings
// its first save back from that file. The game checks every code and asks
// before it replaces anything. What is typed into the field stays there: the
// game's letter keys (R starts the game over) never see it.
const windowCode = 'MB1-57ZZZ-ZZZZW-00036-28C40-9206H-01040-G0103-00000-00000-00000-00000-00000-00000-00000-00002-0000E-9RMF3-AG';

test('a save moves between devices by its code', { timeout: 400_000 }, async (t) => {
  const web = await serveWeb();
  const browser = await launchForTest(t);
  t.after(async () => { await browser?.close(); web.close(); });
  if (!browser) return;
  const { page, errors, violations } = await phonePage(browser);
  const touch = await finger(page);
  const field = () => read(page, "document.getElementById('mb-code-field')?.value ?? null");
  const openImport = async () => {
    await tapControl(page, touch, 'btn_import');
    await page.waitForSelector('#mb-code-import', { timeout: 10_000 });
  };
  const message = (title) => until(page, title, (x) => x.labels.save_title === title && shown(x, 'save_panel'), 10);
  let first = await startWithCoins(page, web.url, 250);
  let exported = null;

  await t.test('export shows the code on the page, to copy or to keep as a file', async () => {
    await tapControl(page, touch, 'btn_setting');
    await tapControl(page, touch, 'btn_export');
    await page.waitForSelector('#mb-code-export', { timeout: 10_000 });
    exported = await field();
    assert.match(exported, /^MB1-[0-9A-Z]{1,5}(-[0-9A-Z]{1,5})+$/);
    const downloading = page.waitForEvent('download', { timeout: 10_000 });
    await page.tap('#mb-code-export button:has-text("File")');
    const file = await downloading;
    assert.equal(file.suggestedFilename(), 'merge-battle-save.txt');
    assert.equal(fs.readFileSync(await file.path(), 'utf8'), exported + '\n');
    fs.mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: path.join(screenshotDir, 'web_save_export.png') });
    await page.tap('#mb-code-export button:has-text("Close")');
    assert.equal(await page.isVisible('#mb-code-export'), false);
    assert.deepEqual((await state(page)).profile, first.profile, 'an export changes nothing');
  });

  await t.test('what is typed into the field stays there, and a damaged code changes nothing', async () => {
    await openImport();
    await page.tap('#mb-code-field');
    await page.keyboard.type('urn mb1');  // U, R and N are the game's developer keys
    await page.waitForTimeout(500);
    assert.equal(await field(), 'urn mb1');
    assert.deepEqual((await state(page)).profile, first.profile, 'the game saw none of the keys');
    await page.fill('#mb-code-field', exported.slice(0, -3));
    await page.tap('#mb-code-import button:has-text("Import")');
    const s = await message('DAMAGED CODE');
    assert.equal(s.labels.save_line4, 'Nothing was changed.');
    assert.deepEqual(s.profile, first.profile);
    await tapControl(page, touch, 'btn_save_ok');
  });

  await t.test('the window\'s code, pasted, replaces the save once the player agrees', async () => {
    await openImport();
    await page.fill('#mb-code-field', windowCode);
    await page.tap('#mb-code-import button:has-text("Import")');
    let s = await message('IMPORT THIS SAVE?');
    assert.equal(s.labels.save_line1, 'LEVEL 7, coins 4321');
    assert.equal(s.labels.save_line3, 'LEVEL 1, coins 250');
    assert.equal(await page.isVisible('#mb-code-import'), false, 'the page\'s field has gone');
    assert.ok(s.screen.controls.btn_save_replace && s.screen.controls.btn_save_cancel);
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(screenshotDir, 'web_save_import.png') });
    await tapControl(page, touch, 'btn_save_replace');
    s = await until(page, 'the imported save', (x) => x.labels.level_nbr_txt === 'LEVEL7' && shown(x, 'btn_fight'), 30);
    assert.equal(s.profile.coin, 4321);
    assert.equal(board(s)[1], 'monster 4');
    assert.equal(board(s)[12], 'warrior 2');
    assert.deepEqual(await savedProfile(page), s.profile, 'the browser\'s storage holds it');
  });

  await t.test('the phone\'s own code, read from its file, brings its first save back', async () => {
    await tapControl(page, touch, 'btn_setting');
    await openImport();
    await page.setInputFiles('#mb-code-import input[type=file]',
      { name: 'merge-battle-save.txt', mimeType: 'text/plain', buffer: Buffer.from(exported + '\n') });
    await page.waitForFunction(() => document.getElementById('mb-code-field')?.value.startsWith('MB1-'));
    await page.tap('#mb-code-import button:has-text("Import")');
    const s = await message('IMPORT THIS SAVE?');
    assert.equal(s.labels.save_line1, 'LEVEL 1, coins 250');
    await tapControl(page, touch, 'btn_save_replace');
    const back = await until(page, 'the first save again',
      (x) => x.labels.level_nbr_txt === 'LEVEL1' && x.profile.coin === 250 && shown(x, 'btn_fight'), 30);
    assert.deepEqual(board(back), board(first));
  });

  await t.test('no console error, no breach of the page\'s policy', () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(violations, []);
  });
});

// A browser that keeps nothing for the page (private browsing, site data
// off): the game plays, and the page says once, in the game's look, that
// progress is not kept.
test('a browser without storage for the page says so on the page', { timeout: 200_000 }, async (t) => {
  const web = await serveWeb();
  const browser = await launchForTest(t);
  t.after(async () => { await browser?.close(); web.close(); });
  if (!browser) return;
  const { context, page, errors, violations } = await phonePage(browser);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      configurable: true, get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    });
  });
  await page.goto(web.url);
  await until(page, 'the level screen', levelScreen, 120);
  await page.waitForSelector('#mb-note-storage', { timeout: 10_000 });
  assert.match(await page.textContent('#mb-note-storage'), /private browsing/);
  await page.waitForTimeout(300);
  fs.mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, 'web_storage_notice.png') });
  await page.tap('#mb-note-storage button');
  assert.equal(await page.isVisible('#mb-note-storage'), false);
  await read(page, 'window.mbStorage.notice("refused")');
  assert.equal(await page.isVisible('#mb-note-storage'), false, 'told once a page');
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, []);
});

// WebKit deletes a site's storage after seven days without a visit, except
// for a game on the home screen: there, in a browser tab, the page suggests
// the home screen once a page when progress is made, until dismissed.
test('WebKit in a browser tab suggests the home screen until the hint is dismissed', { timeout: 200_000 }, async (t) => {
  const web = await serveWeb();
  const browser = await launchForTest(t);
  t.after(async () => { await browser?.close(); web.close(); });
  if (!browser) return;
  const iphone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
    'Version/17.5 Mobile/15E148 Safari/604.1';
  const iphoneChrome = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
    'CriOS/126.0.6478.54 Mobile/15E148 Safari/604.1';
  const android = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/126.0.0.0 Mobile Safari/537.36';
  for (const { what, userAgent, standalone, hint } of [
    { what: 'Safari on an iPhone', userAgent: iphone, standalone: false, hint: true },
    { what: 'Chrome on an iPhone (WebKit too)', userAgent: iphoneChrome, standalone: false, hint: true },
    { what: 'the game on an iPhone\'s home screen', userAgent: iphone, standalone: true, hint: false },
    { what: 'Chrome on Android', userAgent: android, standalone: false, hint: false },
  ]) {
    await t.test(what, async () => {
      const context = await browser.newContext({ ...phone, userAgent });
      if (standalone) await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'standalone', { get: () => true }));
      const { page, errors, violations } = await watchedPage(context);
      await page.goto(web.url);
      if (userAgent === iphone && !standalone) await until(page, 'the level screen', levelScreen, 120);  // for the picture
      await page.waitForFunction(() => window.mbStorage);
      await read(page, 'window.mbStorage.progress()');
      assert.equal(await page.isVisible('#mb-note-home'), hint);
      if (hint) {
        await read(page, 'window.mbStorage.progress()');
        assert.equal(await page.locator('#mb-note-home').count(), 1, 'once a page');
        if (userAgent === iphone) {
          fs.mkdirSync(screenshotDir, { recursive: true });
          await page.screenshot({ path: path.join(screenshotDir, 'web_home_screen_hint.png') });
        }
        await page.tap('#mb-note-home button');
        assert.equal(await page.isVisible('#mb-note-home'), false);
        await page.reload();
        await page.waitForFunction(() => window.mbStorage);
        await read(page, 'window.mbStorage.progress()');
        assert.equal(await page.isVisible('#mb-note-home'), false, 'dismissed is remembered');
      }
      assert.deepEqual(errors, []);
      assert.deepEqual(violations, []);
      await context.close();
    });
  }
});

// The board is saved as one batch of keys. When the browser refuses one of
// them (storage full), none of the batch stays written: the stored board is
// the one before the move, never half of each (here: a merge whose source
// unit would survive beside the merged one).
test('a board save the browser refuses halfway leaves the stored board whole', { timeout: 300_000 }, async (t) => {
  const web = await serveWeb();
  const browser = await launchForTest(t);
  t.after(async () => { await browser?.close(); web.close(); });
  if (!browser) return;
  const { context, page, errors, violations } = await phonePage(browser);
  await context.addInitScript(() => {
    const real = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (this === window.localStorage && window.mbTestRefuse?.(k, v)) {
        window.mbTestRefused = true;
        throw new DOMException('full', 'QuotaExceededError');
      }
      return real.call(this, k, v);
    };
  });
  const touch = await finger(page);
  let s = await startWithCoins(page, web.url, 100);
  await tapControl(page, touch, 'btn_monster_');
  s = await until(page, 'the bought unit', (x) => board(x).filter((c) => c === 'monster 1').length === 2, 20);
  const [from, to] = board(s).flatMap((c, i) => (c === 'monster 1' ? [i] : []));
  await read(page, `window.mbTestRefuse = (k, v) => k === 'merge-battle:monster_type${from}' && v === 'i:0'`);
  await touch.drag(toPage(s.screen.cells[from]), toPage(s.screen.cells[to]));
  s = await until(page, 'the merge on the board', (x) => board(x)[to] === 'monster 2' && board(x)[from] === '-', 20);
  assert.equal(await read(page, 'window.mbTestRefused === true'), true, 'the browser refused a key of the board');
  await page.waitForSelector('#mb-note-storage', { timeout: 10_000 });
  assert.match(await page.textContent('#mb-note-storage'), /refused to save your progress/, 'the player is told');
  const saved = await savedProfile(page);
  assert.deepEqual([saved[`monster_type${from}`], saved[`monster_type${to}`]], [1, 1], 'the board as it was before the merge');
  assert.deepEqual(errors, []);
  assert.deepEqual(violations, []);
});

// `make serve` (scripts/serve.py): the page's headers with every file, the
// policy there as in the page's own markup (less what only a header can
// carry), each file with its type, and nothing that is not the game's.
test('make serve sends the page\'s policy, proper types and nothing more', { timeout: 60_000 }, async (t) => {
  const server = spawn('python3', [path.join(root, 'scripts/serve.py'), '--port', '0', '--directory', webDir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  t.after(() => server.kill());
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  const policy = pageHeaders()['Content-Security-Policy'];
  assert.match(policy, /(^|; )frame-ancestors 'none'($|;)/);
  assert.match(policy, /(^|; )script-src 'self' 'wasm-unsafe-eval'($|;)/);

  for (const [name, type] of [
    ['', 'text/html'], ['index.html', 'text/html'], ['page.js', 'text/javascript'], ['page.css', 'text/css'],
    ['merge-battle.wasm', 'application/wasm'], ['manifest.webmanifest', 'application/manifest+json'],
  ]) {
    const r = await fetch(url + name);
    assert.equal(r.status, 200, name);
    assert.equal(r.headers.get('content-security-policy'), policy, name);
    assert.equal(r.headers.get('x-content-type-options'), 'nosniff', name);
    assert.ok(r.headers.get('content-type').startsWith(type), `${name}: ${r.headers.get('content-type')}`);
    if (type === 'text/html') {
      const meta = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(await r.text());
      assert.equal(meta?.[1], policy.replace("; frame-ancestors 'none'", ''), 'the page carries the same policy');
    } else {
      await r.arrayBuffer();
    }
  }
  for (const name of ['_headers', '.hidden', '%2e%2e/Makefile', '%5fheaders', 'no-such-file']) {
    const r = await fetch(url + name);
    assert.equal(r.status, 404, name);
    assert.equal(r.headers.get('content-security-policy'), policy, `${name}: the answer carries the policy too`);
  }
});
