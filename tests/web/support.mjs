// What the browser tests and the web benchmark share: a static server for
// build/web that sends the build's headers (its Content-Security-Policy), an
// HTTPS server standing in for the promotion host, Debian's Chromium started
// through playwright-core as a phone, every page's errors and policy
// violations, the page's writes to its storage, and the game's state.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const webDir = process.env.MB_WEB_DIR || path.join(root, 'build/web');

// The phone: a 393×852 CSS pixel portrait screen at device pixel ratio 3, touch on.
export const phone = { viewport: { width: 393, height: 852 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The promotion host of data/config.json; the browser is told it lives on this machine.
export const promoHost = 'merge-battle.example';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

// Stops a server at once, kept-alive connections too: its port then refuses
// connections, as a host does for a phone without a network.
function shut(server) {
  server.close();
  server.closeAllConnections();
}

// The headers the build wrote for every file of the page (build/web/_headers,
// the "/*" block), as scripts/serve.py sends them.
export function pageHeaders() {
  const headers = {};
  let block = null;
  for (const line of fs.readFileSync(path.join(webDir, '_headers'), 'utf8').split('\n')) {
    if (!line.trim() || line.trim().startsWith('#')) continue;
    if (!/^\s/.test(line)) block = line.trim();
    else if (block === '/*' && line.includes(':')) {
      const at = line.indexOf(':');
      headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
    }
  }
  return headers;
}

// Serves build/web on 127.0.0.1 with the page's headers; records what was asked for.
export async function serveWeb() {
  const stats = { requests: [] };
  const headers = pageHeaders();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(webDir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(webDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    stats.requests.push(name);
    fs.createReadStream(file).pipe(res);
  });
  const port = await listen(server);
  return { url: `http://127.0.0.1:${port}/`, stats, close: () => shut(server) };
}

// A self-signed certificate for the promotion host, made with openssl.
function certificate(dir) {
  const key = path.join(dir, 'key.pem'), cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', `/CN=${promoHost}`,
    '-keyout', key, '-out', cert], { stdio: 'ignore' });
  return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
}

// The promotion host: the reachability probe, the feed and its two pictures.
// Every answer allows any origin, as a feed for a web game must.
export async function servePromo(feed, pictures) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mb-promo-'));
  const hits = [];
  hits.referers = [];  // the Referer header of each hit, in order (null: none)
  const server = https.createServer(certificate(dir), (req, res) => {
    const name = new URL(req.url, 'https://x').pathname;
    hits.push(name);
    hits.referers.push(req.headers.referer ?? null);
    const headers = { 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' };
    if (name === '/ping') return res.writeHead(200, headers).end('pong');
    if (name === '/promo/feed.json') return res.writeHead(200, { ...headers, 'Content-Type': 'application/json' })
      .end(JSON.stringify(feed));
    if (pictures[name]) return res.writeHead(200, headers).end(pictures[name]);
    res.writeHead(404, headers).end('not found');
  });
  const port = await listen(server);
  return { port, hits, close: () => { shut(server); fs.rmSync(dir, { recursive: true, force: true }); } };
}

// Debian's Chromium (or CHROMIUM), headless, WebGL2 on SwiftShader, with no
// background traffic; `promoPort` maps the promotion host to this machine.
// Audio keeps the browser's own rule, as on a phone: suspended until the page is touched.
export async function launch(promoPort) {
  const executablePath = process.env.CHROMIUM || findOnPath('chromium') || '/usr/bin/chromium';
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic'];
  if (promoPort) args.push(`--host-resolver-rules=MAP ${promoHost} 127.0.0.1:${promoPort}`);
  return chromium.launch({ executablePath, headless: true, args });
}

// launch() for a test: when Chromium itself cannot start (not installed, or no
// way to run it on this machine) the test is skipped with the reason shown
// loudly, and null is returned; any later failure is a failure.
export async function launchForTest(t, promoPort) {
  try {
    return await launch(promoPort);
  } catch (e) {
    const why = `SKIPPED: Chromium could not start, so the browser tests did not run: ${String(e.message || e).split('\n')[0]}`;
    console.error(`\n*** ${why}\n`);
    t.skip(why);
    return null;
  }
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, name);
    if (dir && fs.existsSync(p)) return p;
  }
  return null;
}

// A page of a phone, with every console error, page error and policy violation collected.
export async function phonePage(browser) {
  const context = await browser.newContext({ ...phone, ignoreHTTPSErrors: true });
  return { context, ...(await watchedPage(context)) };
}

// One more tab of the same phone (same storage), its errors and policy
// violations collected: every `securitypolicyviolation` event of its documents
// and every console line of the browser's about the page's policy.
export async function watchedPage(context) {
  const page = await context.newPage();
  const errors = [];
  const violations = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (/Content.Security.Policy/i.test(m.text())) violations.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.exposeFunction('mbTestViolation', (v) => violations.push(v));
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => {
      window.mbTestViolation(`${e.effectiveDirective} refused ${e.blockedURI || '(inline)'} at ${e.sourceFile}:${e.lineNumber}`);
    });
  });
  return { page, errors, violations };
}

// Records, in every document of `context`, each write to the origin's
// localStorage with the time and whether the page said it owned the save.
// `storeWrites(page)` reads them (the current document's only).
export async function recordStoreWrites(context) {
  await context.addInitScript(() => {
    const writes = [];
    window.mbTestStoreWrites = writes;
    for (const name of ['setItem', 'removeItem', 'clear']) {
      const real = Storage.prototype[name];
      Storage.prototype[name] = function (...args) {
        if (this === window.localStorage) {
          writes.push({ op: name, key: args[0] ?? null, at: Date.now(), owned: Boolean(window.Module?.mbOwnsSave?.()) });
        }
        return real.apply(this, args);
      };
    }
  });
}
export const storeWrites = (page) => read(page, 'window.mbTestStoreWrites || []');

// The game's save as the origin's localStorage holds it, decoded as the driver
// shows the profile: "merge-battle:" + key, "i:" numbers and "s:" text.
export function savedProfile(page) {
  return read(page, `(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; ++i) {
      const k = localStorage.key(i), v = localStorage.getItem(k);
      if (!k.startsWith('merge-battle:')) continue;
      out[k.slice('merge-battle:'.length)] = v.startsWith('i:') ? Number(v.slice(2)) : v.slice(2);
    }
    return out;
  })()`);
}

// What the page's cover shows: its panel's title (null when no panel shows)
// and whether the cover stands over the game.
export function cover(page) {
  return read(page, `(() => {
    const c = document.getElementById('cover'), p = document.getElementById('panel');
    return { shown: !c.classList.contains('gone'), over: c.classList.contains('over'),
             panel: p.hidden ? null : document.getElementById('panel-title').textContent };
  })()`);
}

// Evaluates `expression` in the page as the page's own script would, without
// the user gesture Playwright's evaluate() lends: a read must not unlock the
// page's audio before the test's first touch does. Null between two documents.
const sessions = new WeakMap();
export async function read(page, expression) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  let reply;
  try {
    reply = await sessions.get(page).send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  } catch (e) {
    if (/context|navigat/i.test(String(e.message))) return null;
    throw e;
  }
  if (reply.exceptionDetails) {
    const text = reply.exceptionDetails.exception?.description || reply.exceptionDetails.text;
    if (/context|navigat/i.test(text)) return null;
    throw new Error(`in the page: ${text}`);
  }
  return reply.result.value ?? null;
}

// The driver's state object, read through the page's test hook (null before main).
export async function state(page) {
  const text = await read(page, `(window.Module && Module.calledRun && Module.ccall) ?
    Module.ccall('mb_web_state', 'string', [], []) : null`);
  return text ? JSON.parse(text) : null;
}

// Waits until `check(state)` holds; returns that state.
export async function until(page, what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await state(page);
    if (last && check(last)) return last;
    await page.waitForTimeout(100);
  }
  const seen = last && { scene: last.scene, shown: last.shown, labels: last.labels, pictures: last.pictures };
  throw new Error(`timed out waiting for ${what}; last seen: ${JSON.stringify(seen)}`);
}

// A point of the 1080×1920 reference screen in CSS pixels of the page, fitted
// and letterboxed as the game's viewport does.
export function toPage([x, y]) {
  const { width: w, height: h } = phone.viewport;
  const scale = Math.min(w / 1080, h / 1920);
  return { x: Math.floor((w - 1080 * scale) / 2) + x * scale, y: Math.floor((h - 1920 * scale) / 2) + y * scale };
}

export function controlCentre(s, name) {
  const r = s.screen.controls[name];
  if (!r) throw new Error(`${name} is not shown; shown: ${s.shown}`);
  return toPage([r[0] + r[2] / 2, r[1] + r[3] / 2]);
}

// The close button of a house advert, as the renderer draws it (reference screen).
const advertClose = [920 + 60, 60 + 60];

// Taps control `name` as a player would: waits for it to be shown, and first
// closes a house advert that covers the screen (once it lets itself be closed).
export async function tapControl(page, touch, name, seconds = 30) {
  for (;;) {
    const s = await until(page, `${name} or a closable advert`,
      (s) => (s.advert?.showing ? s.advert.closable : Boolean(s.screen.controls[name])), seconds);
    if (!s.advert?.showing) {
      await touch.tap(controlCentre(s, name));
      return s;
    }
    await touch.tap(toPage(advertClose));
    await until(page, 'the advert to close', (s) => !s.advert?.showing, 10);
  }
}

// A finger: real touch events through the DevTools protocol, with frames between.
export async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  return {
    async tap(p) {
      await touch('touchStart', p);
      await page.waitForTimeout(80);
      await touch('touchEnd');
      await page.waitForTimeout(150);
    },
    async drag(from, to, steps = 12) {
      await touch('touchStart', from);
      await page.waitForTimeout(120);
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await touch('touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
        await page.waitForTimeout(40);
      }
      await page.waitForTimeout(120);
      await touch('touchEnd');
      await page.waitForTimeout(200);
    },
  };
}

// Resolves once every file the game wrote has reached IndexedDB (see web/pre.js).
export function filesSaved(page) {
  return page.waitForFunction(() => window.Module?.mbFilesSaved?.(), null, { timeout: 10_000 });
}
