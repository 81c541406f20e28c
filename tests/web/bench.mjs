// Speed figures of the web build (a benchmark, run by hand: `make bench-web`):
//   - the transfer size of every file of the app, gzip- and brotli-compressed;
//   - the time from navigation to the first drawn splash frame (median of runs,
//     each in a fresh browser profile so nothing is cached);
//   - the frame times of a whole first-level battle at 393×852 CSS px × 3, in
//     Chromium's software WebGL2 (SwiftShader): median and 99th percentile.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { controlCentre, finger, launch, phonePage, serveWeb, until, webDir } from './support.mjs';

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// What a browser downloads, as served compressed (gzip -9 and brotli -11).
function transferSize() {
  const sum = { raw: 0, gz: 0, br: 0 };
  const rows = [];
  for (const name of fs.readdirSync(webDir).sort()) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    sum.raw += bytes.length;
    sum.gz += gz;
    sum.br += br;
    rows.push(`  ${name.padEnd(24)} ${String(bytes.length).padStart(9)} B  gzip ${String(gz).padStart(9)} B` +
      `  brotli ${String(br).padStart(9)} B`);
  }
  return { ...sum, rows };
}

async function firstSplashFrame(web, runs) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const browser = await launch();
    const { page } = await phonePage(browser);
    await page.goto(web.url);
    // Polled on every animation frame: the first frame the game has stepped and drawn.
    await page.waitForFunction(() => window.Module && Module.calledRun &&
      JSON.parse(Module.ccall('mb_web_state', 'string', [], [])).frame >= 1, null, { polling: 'raf', timeout: 60_000 });
    times.push(await page.evaluate(() => performance.now()));
    await browser.close();
  }
  return times.sort((a, b) => a - b);
}

async function battleFrames(web) {
  const browser = await launch();
  const { page } = await phonePage(browser);
  const touch = await finger(page);
  await page.goto(web.url);
  const level = await until(page, 'the level screen', (s) => s.scene === 'levels' && s.shown.includes('btn_fight'), 120);
  await page.evaluate(() => {
    window.mbFrames = [];
    let last = performance.now();
    const tick = (now) => { window.mbFrames.push(now - last); last = now; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await touch.tap(controlCentre(level, 'btn_fight'));
  const started = Date.now();
  await until(page, 'the win panel', (s) => s.shown.includes('winpanel') || s.shown.includes('lose_panel'), 300);
  const seconds = (Date.now() - started) / 1000;
  const frames = (await page.evaluate(() => window.mbFrames)).slice(2).sort((a, b) => a - b);
  await browser.close();
  return { frames, seconds };
}

const web = await serveWeb();
try {
  const size = transferSize();
  console.log('transfer size of build/web:');
  for (const r of size.rows) console.log(r);
  console.log(`  total ${(size.raw / 1e6).toFixed(2)} MB, gzip ${(size.gz / 1e6).toFixed(2)} MB, ` +
    `brotli ${(size.br / 1e6).toFixed(2)} MB (goal < 3 MB)`);

  const splash = await firstSplashFrame(web, 5);
  console.log(`navigation to the first splash frame: median ${quantile(splash, 0.5).toFixed(0)} ms, ` +
    `best ${splash[0].toFixed(0)} ms, worst ${splash[splash.length - 1].toFixed(0)} ms (goal < 1500 ms)`);

  const battle = await battleFrames(web);
  console.log(`battle at 393x852 css px x3 (SwiftShader WebGL2): ${battle.frames.length} frames in ` +
    `${battle.seconds.toFixed(1)} s; median ${quantile(battle.frames, 0.5).toFixed(1)} ms, ` +
    `p99 ${quantile(battle.frames, 0.99).toFixed(1)} ms (goal 16.7 ms)`);
} finally {
  web.close();
}
