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
let checks = 0;
const consoleErrors = [];
function check(ok, what) {
  ++checks;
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
    await page.screenshot({ path: join(outDir, '1-autoplay-drawing.png') });
    results.frameTime = await frameTimes(page, 5000);
    console.log(`frame time in the browser: ${JSON.stringify(results.frameTime)}`);
    let level = 0;
    const started = Date.now();
    let shot = false;
    while (Date.now() - started < winSeconds * 1000) {
      level = levelOf(await readRecord(page));
      if (level >= 1) break;
      if (!shot && Date.now() - started > 20000) {
        await page.screenshot({ path: join(outDir, '1-autoplay-race.png') });
        shot = true;
      }
      await sleep(1000);
    }
    results.winSeconds = (Date.now() - started) / 1000;
    check(level >= 1, `?autoplay&seed=7 wins a level (level reached ${level}, after ${results.winSeconds.toFixed(0)} s)`);
    await page.screenshot({ path: join(outDir, '2-autoplay-won.png') });
    // The save is written back to IndexedDB asynchronously; wait for the write-back to finish.
    await page.waitForFunction(() => Module.laplineFlushes > 0 && !Module.laplineFlushing, { timeout: 30000 })
      .catch(() => {});
    await page.close();

    // 2. A reload starts from the kept record.
    page = await open(browser, `${base}?log-level=warning`);
    const kept = levelOf(await readRecord(page));
    check(kept >= 1 && kept === level, `after a reload the level reached is kept (${kept})`);
    await sleep(3000);
    await page.screenshot({ path: join(outDir, '3-reloaded.png') });

    await page.close();

    // 3. A person's finger (real touch events): draws the route on the oval from the chequered
    // line through the checkpoint and back, the race starts, the finger holds to boost on the
    // straights, and the race ends in a win or a crash. The route follows the oval's middle line
    // as it shows on this screen (CSS pixels of a 390x844 portrait view).
    // A new player (a browser context of its own, with empty storage), so the first level's
    // oval is played.
    const fresh = await browser.createBrowserContext();
    const logs = [];
    page = await fresh.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    page.on('console', (msg) => {
      logs.push(msg.text());
      if (msg.type() === 'error') consoleErrors.push(`touch page: ${msg.text()}`);
    });
    page.on('pageerror', (err) => consoleErrors.push(`touch page: ${err.message}`));
    await page.goto(`${base}?seed=7`, { waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true, { timeout: 120000 });
    await sleep(4000);
    await page.screenshot({ path: join(outDir, '4-touch-menu.png') });
    const cdp = await page.createCDPSession();
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
    const tap = async (x, y) => {
      await touch('touchStart', x, y);
      await sleep(120);
      await touch('touchEnd');
    };
    // The main menu's Play button.
    await tap(194, 630);
    await sleep(2500);
    await page.screenshot({ path: join(outDir, '5-touch-play.png') });
    const route = [];
    const cx = 195, rx = 125, top = 290, bottom = 554, capTop = 118, capBottom = 117, line = 421;
    for (let y = line; y > top; y -= 8) route.push([cx + rx, y]);
    for (let i = 0; i <= 24; ++i) {
      const a = (i / 24) * Math.PI;
      route.push([cx + rx * Math.cos(a), top - capTop * Math.sin(a)]);
    }
    for (let y = top; y < bottom; y += 8) route.push([cx - rx, y]);
    for (let i = 0; i <= 24; ++i) {
      const a = Math.PI + (i / 24) * Math.PI;
      route.push([cx + rx * Math.cos(a), bottom - capBottom * Math.sin(a)]);
    }
    for (let y = bottom; y >= line - 12; y -= 8) route.push([cx + rx, y]);
    await touch('touchStart', ...route[0]);
    for (const [i, p] of route.slice(1).entries()) {
      await touch('touchMove', ...p);
      await sleep(25);
      if (i === 60) await page.screenshot({ path: join(outDir, '6-touch-drawing.png') });
    }
    await touch('touchEnd');
    await sleep(3000);
    await page.screenshot({ path: join(outDir, '7-touch-drawn.png') });
    // The route is taken: start the race.
    await tap(194, 635);
    await sleep(1500);
    await page.screenshot({ path: join(outDir, '8-touch-race.png') });
    // Boost: hold for a second at a time, until a result shows in the log.
    const raceStart = Date.now();
    let outcome = '';
    while (!outcome && Date.now() - raceStart < winSeconds * 1000) {
      await touch('touchStart', 195, 420);
      await sleep(1000);
      await touch('touchEnd');
      await sleep(500);
      outcome = logs.find((l) => l.includes('VICTORY') || l.includes('GAME OVER')) || '';
    }
    results.touchOutcome = outcome;
    await sleep(3000);
    await page.screenshot({ path: join(outDir, '9-touch-result.png') });
    check(outcome !== '', `the race drawn and boosted by touch ends in a result (${outcome || 'none'})`);
    // A bigger phone: the game draws at the new size and pixel ratio.
    await page.setViewport({ width: 430, height: 932, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await sleep(1500);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === 1290 && canvas[1] === 2796, `after a resize to 430x932 at 3x the game draws 1290x2796 (${canvas.join('x')})`);
    await page.screenshot({ path: join(outDir, '10-resized.png') });
    await page.close();
  } finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  check(consoleErrors.length === 0, `no console errors${consoleErrors.length ? ':\n  ' + consoleErrors.join('\n  ') : ''}`);
  await writeFile(join(outDir, 'results.json'), JSON.stringify(results, null, 2));
  console.log(`${checks - failures.length} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
