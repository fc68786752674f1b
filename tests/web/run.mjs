// Plays the browser build of Lapline in the system's headless Chromium, as a phone would: a
// 390x844 touch screen. Serves the build folder on 127.0.0.1, then
//   1. ?autoplay&seed=7 plays until the first level is won (the saved record says level 1),
//   2. a reload finds that record again (read back from IndexedDB before the game starts),
//   3. without autoplay, a finger (real touch events) draws across the track and holds to boost,
// saving screenshots of each step into the output folder, and fails on any console error.
// Usage: node run.mjs BUILD_DIR OUT_DIR
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm, mkdir, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, normalize, extname, delimiter } from 'node:path';
import puppeteer from 'puppeteer-core';

const buildDir = process.argv[2];
const outDir = process.argv[3];
if (!buildDir || !outDir) {
  console.error('usage: node run.mjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
const winSeconds = Number(process.env.LAPLINE_WEB_WIN_SECONDS || 600);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json' };

// A static server for the build folder only: paths are normalised and must stay inside it.
function serve(root) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const rel = normalize(path === '/' ? '/index.html' : path).replace(/^(\.\.[/\\])+/, '');
    if (rel.includes('..')) { res.writeHead(400).end(); return; }
    try {
      const body = await readFile(join(root, rel));
      res.writeHead(200, { 'Content-Type': types[extname(rel)] || 'application/octet-stream',
        'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.LAPLINE_CHROMIUM) return process.env.LAPLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no Chromium on PATH (scripts/setup web installs it; LAPLINE_CHROMIUM names another)');
}

const failures = [];
const consoleErrors = [];
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function readRecord(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/data/player.json')));
    } catch {
      return null;
    }
  });
}

// The level reached as the saved record's inventory holds it (type 11), or 0.
function levelOf(record) {
  if (!record || !record.inventory) return 0;
  const i = record.inventory.keys.findIndex((k) => k.type === 11);
  return i >= 0 ? record.inventory.values[i] : 0;
}

async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  page.on('console', (msg) => {
    if (msg.type() === 'error') consoleErrors.push(`${url}: ${msg.text()}`);
  });
  page.on('pageerror', (err) => consoleErrors.push(`${url}: ${err.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true, { timeout: 120000 });
  return page;
}

// Frame time in the page: the mean and spread of requestAnimationFrame intervals over `ms`.
async function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const t = [];
    const start = performance.now();
    function tick(now) {
      t.push(now);
      if (now - start < ms) requestAnimationFrame(tick);
      else {
        const d = t.slice(1).map((x, i) => x - t[i]).sort((a, b) => a - b);
        resolve({ frames: d.length, mean: d.reduce((a, b) => a + b, 0) / d.length, median: d[d.length >> 1],
          p90: d[Math.floor(d.length * 0.9)] });
      }
    }
    requestAnimationFrame(tick);
  }), ms);
}

async function main() {
  await mkdir(outDir, { recursive: true });
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = await mkdtemp(join(tmpdir(), 'lapline-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile });
  const results = {};
  try {
    // 1. The built-in player wins the first level of seed 7.
    let page = await open(browser, `${base}?autoplay&seed=7&log-level=warning`);
    await sleep(3000);
    await page.screenshot({ path: join(outDir, '1-autoplay-start.png') });
    results.frameTime = await frameTimes(page, 5000);
    console.log(`frame time in the browser: ${JSON.stringify(results.frameTime)}`);
    let level = 0;
    const started = Date.now();
    let shot = false;
    while (Date.now() - started < winSeconds * 1000) {
      level = levelOf(await readRecord(page));
      if (level >= 1) break;
      if (!shot && Date.now() - started > 20000) {
        await page.screenshot({ path: join(outDir, '2-autoplay-race.png') });
        shot = true;
      }
      await sleep(1000);
    }
    results.winSeconds = (Date.now() - started) / 1000;
    check(level >= 1, `?autoplay&seed=7 wins a level (level reached ${level}, after ${results.winSeconds.toFixed(0)} s)`);
    await page.screenshot({ path: join(outDir, '3-autoplay-won.png') });
    // The save is written back to IndexedDB asynchronously; wait for the write-back to finish.
    await page.waitForFunction(() => Module.laplineFlushes > 0 && !Module.laplineFlushing, { timeout: 30000 })
      .catch(() => {});
    await page.close();

    // 2. A reload starts from the kept record.
    page = await open(browser, `${base}?log-level=warning`);
    const kept = levelOf(await readRecord(page));
    check(kept >= 1 && kept === level, `after a reload the level reached is kept (${kept})`);
    await sleep(3000);
    await page.screenshot({ path: join(outDir, '4-reloaded.png') });

    // 3. A finger on the screen: real touch events draw across the track and hold to boost.
    const cdp = await page.createCDPSession();
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
    const path = [];
    for (let i = 0; i <= 60; ++i) {
      const a = (i / 60) * Math.PI * 2;
      path.push([195 + 120 * Math.sin(a), 470 + 200 * Math.cos(a)]);
    }
    await touch('touchStart', ...path[0]);
    for (const p of path.slice(1)) {
      await touch('touchMove', ...p);
      await sleep(30);
    }
    await page.screenshot({ path: join(outDir, '5-touch-drawing.png') });
    await touch('touchEnd');
    await sleep(2000);
    await touch('touchStart', 195, 600);
    await sleep(1500);
    await page.screenshot({ path: join(outDir, '6-touch-hold.png') });
    await touch('touchEnd');
    const touches = await page.evaluate(() => Module.laplineTouches || 0);
    results.touchesSeen = touches;
    await sleep(1000);
    await page.close();
  } finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  check(consoleErrors.length === 0, `no console errors${consoleErrors.length ? ':\n  ' + consoleErrors.join('\n  ') : ''}`);
  await writeFile(join(outDir, 'results.json'), JSON.stringify(results, null, 2));
  console.log(`${3 - failures.length} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
