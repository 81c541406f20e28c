// The web build played in headless Chromium as a phone, by touch: the splash,
// audio that starts with the first touch, a fight won, a unit bought with the
// coins, a merge by dragging, a reload and a closed tab that find the same
// game, a mouse that works as the finger does, a hidden tab that stops the
// game's clock, the promotion panel against
// the promotion host served on this machine, then the same phone offline:
// the game starts from its service worker and the panel shows what it cached;
// a link that opens a tab which knows nothing of the game's. Two tabs of one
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
  controlCentre, cover, filesSaved, finger, launchForTest, pageHeaders, phonePage, read, recordStoreWrites, root, savedProfile,
  serveWeb, servePromo, state, storeWrites, tapControl, toPage, until, watchedPage, webDir,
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

  let level;
  await t.test('the splash leads to the level screen', async () => {
    await page.goto(web.url);
    await until(page, 'the splash', (s) => s.scene === 'splash' || s.scene === 'levels');
    level = await until(page, 'the level screen',
      (s) => s.scene === 'levels' && shown(s, 'btn_fight') && s.labels.level_nbr_txt === 'LEVEL1', 120);
    assert.equal(level.labels.level_nbr_txt, 'LEVEL1');
    assert.equal(board(level)[2], 'monster 1');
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
    await setHidden(true);
    await page.waitForTimeout(200);
    const hidAt = (await state(page)).time;
    await page.waitForTimeout(1500);
    assert.ok((await state(page)).time - hidAt < 0.1, 'the clock stood still while hidden');
    await setHidden(false);
    await page.waitForTimeout(700);
    const ran = (await state(page)).time - hidAt;
    assert.ok(ran > 0.2 && ran < 1.2, `the clock ran on without the hidden time (${ran.toFixed(2)} s)`);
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
