#!/usr/bin/env node
// make test-web: the browser build in Debian's headless Chromium against the desktop build.
// Plays the recorded tutorial in both and compares the frame and the state, reloads the page
// and checks the board is resumed, moves the save between the two, and takes the shop's login
// bonus from the served time service, then sees the error plate with the service stopped.
// Usage: test-web.js REPO   (build/web, build/release and build/web-node must be built)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');

const repo = path.resolve(process.argv[2] || '.');
const puppeteer = require(path.join(repo, 'build/web-node/node_modules/puppeteer-core'));
const { start } = require('./serve.js');

const desktop = path.join(repo, 'build/release/host/velquor');
const timed = path.join(repo, 'build/release/tools/timed/velquor-timed');
const fixtures = path.join(repo, 'tests/web');
const tutorialInput = 'tutorial-and-moves.txt';
const shopInput = 'shop-login-bonus.txt';
// Both builds speak the same language, whatever the machine's locale and the browser's say.
const language = ['--language', 'en'];

// The frame check: the two rasterisers (Mesa's on the desktop, SwiftShader's WebGL in Chromium)
// may differ on edges and blends. A pixel differs when a channel is off by more than 24 of 255;
// at most 1 % of the pixels may differ, and the mean difference must stay under 2 of 255.
const kPixelThreshold = 24;
const kMaxDifferingShare = 0.01;
const kMaxMeanDifference = 2.0;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velquor-web-'));
const results = [];
let failed = 0;

function check(name, ok, detail) {
  results.push({ name, ok, detail });
  if (!ok) failed += 1;
  console.log((ok ? 'ok   ' : 'FAIL ') + name + (detail ? ': ' + detail : ''));
}

// One run of the desktop host, headless; returns its figures from the start-up trace.
function runDesktop(args, { netns = false } = {}) {
  const env = { ...process.env, VELQUOR_TRACE_STARTUP: '1' };
  const command = netns ? 'unshare' : desktop;
  const full = netns
    ? ['-n', 'sh', '-c', 'ip link set lo up && exec "$0" "$@"', desktop, '--headless', ...language, ...args]
    : ['--headless', ...language, ...args];
  const run = spawnSync(command, full, { env, encoding: 'utf8' });
  if (run.status !== 0) throw new Error('desktop host failed (' + run.status + '): ' + run.stderr);
  const marks = {};
  for (const m of run.stderr.matchAll(/velquor-trace (\S+) monotonic_ns=(\d+) frame=(\d+)/g)) {
    marks[m[1]] = { ns: Number(m[2]), frame: Number(m[3]) };
  }
  const frames = marks.exit ? marks.exit.frame : 0;
  return { frameMs: frames ? (marks.exit.ns - marks.launched.ns) / 1e6 / frames : 0 };
}

function readJson(file) {
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

function sortedBoard(state) {
  return [...state.board].sort((a, b) => a.gridNo - b.gridNo);
}

// Fields that hold the wall clock of the run rather than what was played.
const kClockFields = /Time$|Date$|Day$/;

function compareStates(a, b) {
  const diffs = [];
  for (const key of new Set([...Object.keys(a.fields), ...Object.keys(b.fields)])) {
    if (kClockFields.test(key)) continue;
    if (JSON.stringify(a.fields[key]) !== JSON.stringify(b.fields[key])) {
      diffs.push(key + ': ' + JSON.stringify(a.fields[key]) + ' vs ' + JSON.stringify(b.fields[key]));
    }
  }
  if (JSON.stringify(sortedBoard(a)) !== JSON.stringify(sortedBoard(b))) diffs.push('board');
  if (a.frames !== b.frames) diffs.push('frames: ' + a.frames + ' vs ' + b.frames);
  return diffs;
}

function sameBoard(a, b) {
  return JSON.stringify(sortedBoard(a)) === JSON.stringify(sortedBoard(b));
}

// The page's figures, or null before the game has started. Read through the DevTools
// protocol without a user gesture (page.evaluate passes one), so reading them starts no sound.
async function figuresOf(page) {
  if (!page.velquorSession) page.velquorSession = await page.createCDPSession();
  const { result } = await page.velquorSession.send('Runtime.evaluate', {
    expression: 'window.velquor ? velquor.figures() : null', returnByValue: true, userGesture: false });
  return result.value;
}

// Polls the page's figures until `done` says so; null after `ms`.
async function until(page, done, ms) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    const figures = await figuresOf(page).catch(() => null);
    if (figures && done(figures)) return figures;
    await new Promise((r) => setTimeout(r, 200));
  }
  return null;
}

async function main() {
  const server = await start({ root: path.join(repo, 'build/web'), timed, mounts: { '/test': fixtures }, httpTests: true });
  const asRoot = process.getuid && process.getuid() === 0;
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(work, 'profile'),
    args: [...(asRoot ? ['--no-sandbox'] : []), '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-dev-shm-usage',
           // As a player's browser does: sound only after a gesture on the page.
           '--autoplay-policy=document-user-activation-required'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 600, height: 1300 });
    const consoleLines = [];
    page.on('console', (m) => consoleLines.push(m.text()));
    page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));

    // Loads the page with the host's flags (and a replay), waits for its run to end and for
    // the data folder to be written back; returns the page's figures.
    const play = async (args, replay) => {
      const query = new URLSearchParams({ args: args.join(' ') });
      if (replay) query.set('replay', '/test/' + replay);
      await page.goto(server.url + '?' + query.toString(), { waitUntil: 'load' });
      const figures = await until(page, (f) => f.ended && f.storageIdle, 180000);
      if (!figures) {
        const now = await figuresOf(page);
        throw new Error('the page did not finish (' + JSON.stringify(now) + '); it said:\n  ' +
                        consoleLines.slice(-30).join('\n  '));
      }
      return figures;
    };
    const pageFile = async (file, to) => {
      const data = await page.evaluate((f) => velquor.readFile(f), file);
      if (to) fs.writeFileSync(to, Buffer.from(data, 'base64'));
      return Buffer.from(data, 'base64');
    };
    const putSave = async (folder) => {
      for (const name of fs.readdirSync(folder)) {
        const bytes = fs.readFileSync(path.join(folder, name)).toString('base64');
        await page.evaluate((n, b) => velquor.writeFile('/data/' + n, b), name, bytes);
      }
      await page.evaluate(() => velquor.sync());
    };
    // The two frames in the page's own 2D canvas: pixel statistics over the whole frame.
    const compareFrames = (a, b) => page.evaluate(async (pa, pb, threshold) => {
      const load = async (b64) => createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const [ia, ib] = [await load(pa), await load(pb)];
      if (ia.width !== ib.width || ia.height !== ib.height) {
        return { sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height] };
      }
      const pixels = (img) => {
        const c = new OffscreenCanvas(img.width, img.height);
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const [da, db] = [pixels(ia), pixels(ib)];
      let differing = 0;
      let sum = 0;
      for (let i = 0; i < da.length; i += 4) {
        let worst = 0;
        for (let k = 0; k < 3; ++k) {
          const d = Math.abs(da[i + k] - db[i + k]);
          sum += d;
          worst = Math.max(worst, d);
        }
        if (worst > threshold) differing += 1;
      }
      const n = da.length / 4;
      return { width: ia.width, height: ia.height, differingShare: differing / n, mean: sum / (3 * n) };
    }, a.toString('base64'), b.toString('base64'), kPixelThreshold);
    const frameCheck = (name, stats) => check(name,
      stats.width !== undefined && stats.differingShare <= kMaxDifferingShare && stats.mean <= kMaxMeanDifference,
      stats.width === undefined ? 'sizes differ: ' + JSON.stringify(stats)
        : (100 * stats.differingShare).toFixed(3) + ' % of pixels differ by more than ' + kPixelThreshold +
          ', mean difference ' + stats.mean.toFixed(2) + ' of 255');

    // 1. The tutorial and three moves, on the desktop and in the page.
    const deskData = path.join(work, 'desktop-data');
    fs.mkdirSync(deskData);
    const deskRun = runDesktop(['--data-dir', deskData, '--replay', path.join(fixtures, tutorialInput),
                                '--dump-state', path.join(work, 'desktop.json'),
                                '--screenshot', path.join(work, 'desktop.png')]);
    const desk = readJson(path.join(work, 'desktop.json'));
    check('the desktop plays the tutorial and three moves', desk.fields._tutorialState >= 23 && desk.fields._moveNum === 3,
          'tutorial state ' + desk.fields._tutorialState + ', moves ' + desk.fields._moveNum);

    const loadStarted = Date.now();
    const webRun = await play([...language, '--screenshot', '/out/frame.png', '--dump-state', '/out/state.json'],
                              tutorialInput);
    const webSeconds = (Date.now() - loadStarted) / 1000;
    const web = JSON.parse((await pageFile('/out/state.json')).toString('utf8'));
    fs.writeFileSync(path.join(work, 'web.json'), JSON.stringify(web, null, 2));
    const webFrame = await pageFile('/out/frame.png', path.join(work, 'web.png'));
    const stateDiffs = compareStates(desk, web);
    check('the state dumped in the page matches the desktop\'s', stateDiffs.length === 0, stateDiffs.join('; '));
    frameCheck('the last frame matches the desktop\'s', await compareFrames(fs.readFileSync(path.join(work, 'desktop.png')), webFrame));

    // 2. A reload resumes the saved board from the browser's storage.
    await play([...language, '--frames', '120', '--dump-state', '/out/resumed.json']);
    const resumed = JSON.parse((await pageFile('/out/resumed.json')).toString('utf8'));
    check('a reload resumes the saved board', sameBoard(resumed, web) && resumed.fields._moveNum === web.fields._moveNum,
          'moves ' + resumed.fields._moveNum + ' of ' + web.fields._moveNum);

    // 3. The page's save opens on the desktop ...
    const fromWeb = path.join(work, 'from-web');
    fs.mkdirSync(fromWeb);
    const names = await page.evaluate(() => FS.readdir('/data').filter((n) => n !== '.' && n !== '..'));
    for (const name of names) await pageFile('/data/' + name, path.join(fromWeb, name));
    runDesktop(['--data-dir', fromWeb, '--frames', '120', '--dump-state', path.join(work, 'from-web.json')]);
    const opened = readJson(path.join(work, 'from-web.json'));
    check('the page\'s save opens on the desktop', names.includes('data.sqlite') && sameBoard(opened, web) &&
          opened.fields._moveNum === web.fields._moveNum, 'files ' + names.join(', '));

    // ... and the desktop's in the page (a copy, which the shop below spends from).
    const deskCopy = path.join(work, 'desktop-copy');
    fs.cpSync(deskData, deskCopy, { recursive: true });
    await putSave(deskCopy);
    await play([...language, '--frames', '120', '--dump-state', '/out/from-desktop.json']);
    const carried = JSON.parse((await pageFile('/out/from-desktop.json')).toString('utf8'));
    check('the desktop\'s save opens in the page', sameBoard(carried, desk) && carried.fields._moveNum === desk.fields._moveNum,
          'moves ' + carried.fields._moveNum);

    // 4. The shop's login bonus, asked of the time service the page's own server forwards to.
    const diamonds = carried.fields._diamond;
    await play([...language, '--dump-state', '/out/bonus.json'], shopInput);
    const paid = JSON.parse((await pageFile('/out/bonus.json')).toString('utf8'));
    check('the login bonus is paid against the served time service', paid.fields._diamond === diamonds + 10 &&
          paid.fields._loginBonusDate > 0, 'diamonds ' + diamonds + ' -> ' + paid.fields._diamond);

    // With the service stopped: the error plate, as on a desktop with no service, and no bonus.
    await putSave(deskCopy);
    await server.stopTime();
    await play([...language, '--screenshot', '/out/refused.png', '--dump-state', '/out/refused.json'], shopInput);
    const refused = JSON.parse((await pageFile('/out/refused.json')).toString('utf8'));
    const refusedFrame = await pageFile('/out/refused.png', path.join(work, 'web-refused.png'));
    const deskRefused = path.join(work, 'desktop-refused');
    fs.cpSync(deskData, deskRefused, { recursive: true });
    // A network of its own: no time service of anyone else's answers there.
    runDesktop(['--data-dir', deskRefused, '--replay', path.join(fixtures, shopInput),
                '--screenshot', path.join(work, 'desktop-refused.png')], { netns: true });
    check('no bonus without the time service', refused.fields._diamond === diamonds && refused.fields._loginBonusDate === 0,
          'diamonds ' + refused.fields._diamond);
    frameCheck('the error plate shows as on the desktop', await compareFrames(fs.readFileSync(path.join(work, 'desktop-refused.png')), refusedFrame));
    await server.startTime();

    // 5. The page's HTTP client gives the desktop client's results: a status is a completed
    // transfer, a body past the limit (announced or counted) fails with nothing kept, the
    // deadline ends a drip, the read time-out a stall, and only http and https are asked.
    const query = new URLSearchParams({ args: [...language, '--frames', '100000'].join(' ') });
    await page.goto(server.url + '?' + query.toString(), { waitUntil: 'load' });
    await until(page, (f) => f.frame > 60, 60000);
    const get = async (url, deadline, readTimeout, maxBytes) => {
      const started = Date.now();
      await page.evaluate((u, d, r, m) => {
        Module.velquorHttp = null;
        Module.ccall('velquor_web_http_get', null, ['string', 'number', 'number', 'number'], [u, d, r, m]);
      }, url, deadline, readTimeout, maxBytes);
      for (let i = 0; i < 150; ++i) {
        const answer = await page.evaluate(() => Module.velquorHttp);
        if (answer) return { ...answer, seconds: (Date.now() - started) / 1000 };
        await new Promise((r) => setTimeout(r, 100));
      }
      return { seconds: (Date.now() - started) / 1000, none: true };
    };
    const tooLarge = 'the answer is larger than 65536 bytes';
    const httpCases = [
      ['a 404 is a completed transfer with its body', 'http-test/status', 20, 30,
       (a) => a.succeeded && a.code === 404 && a.body === 'missing'],
      ['an announced body past the limit fails, nothing kept', 'http-test/large-announced', 20, 30,
       (a) => !a.succeeded && a.code === 200 && a.error === tooLarge && a.body === ''],
      ['a counted body past the limit fails, nothing kept', 'http-test/large-chunked', 20, 30,
       (a) => !a.succeeded && a.error === tooLarge && a.body === ''],
      ['the deadline ends a drip', 'http-test/drip', 3, 30, (a) => !a.succeeded && a.body === '' && a.seconds < 8],
      ['the read time-out ends a stall', 'http-test/stall', 20, 2, (a) => !a.succeeded && a.body === '' && a.seconds < 8],
      ['a refused connection fails', 'http://127.0.0.1:9/', 20, 30, (a) => !a.succeeded && a.code === 0],
      ['only http and https are asked', 'file:///data/data.sqlite', 20, 30, (a) => !a.succeeded && a.code === 0],
    ];
    for (const [name, where, deadline, readTimeout, ok] of httpCases) {
      const url = /^[a-z]+:/.test(where) ? where : server.url + where;
      const answer = await get(url, deadline, readTimeout, 65536);
      check('HTTP: ' + name, !answer.none && ok(answer),
            JSON.stringify({ ...answer, body: (answer.body || '').slice(0, 20) }));
    }

    // 6. Figures: a player's first start (no replay, frames paced at 30 a second).
    await page.goto('about:blank');
    const fresh = await browser.createBrowserContext();
    const first = await fresh.newPage();
    await first.setViewport({ width: 600, height: 1300 });
    const t0 = Date.now();
    await first.goto(server.url + '?' + new URLSearchParams({ args: language.join(' ') }).toString(), { waitUntil: 'load' });
    const firstFigures = await until(first, (f) => f.puzzleFrame >= 0, 120000);
    if (!firstFigures) throw new Error('the first start never reached the board');
    // Sound waits for the first touch, as browsers require, and starts with it.
    const audioState = async () => (await first.velquorSession.send('Runtime.evaluate', {
      expression: 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"',
      returnByValue: true, userGesture: false })).result.value;
    const before = await audioState();
    await first.mouse.click(300, 650);
    await new Promise((r) => setTimeout(r, 500));
    const after = await audioState();
    check('sound starts at the first touch', before === 'suspended' && after === 'running', before + ' -> ' + after);
    await fresh.close();
    console.log('figures: ' + JSON.stringify({
      pageLoadToFirstPuzzleFrameMs: Math.round(firstFigures.pageToPuzzleMs),
      pageLoadToFirstPuzzleFrameWallMs: Date.now() - t0,
      frameMsChromium: Number(webRun.frameMs.toFixed(2)),
      frameMsDesktop: Number(deskRun.frameMs.toFixed(2)),
      replaySecondsChromium: Number(webSeconds.toFixed(1)),
    }));
    if (failed) {
      console.log('the page said:\n  ' + consoleLines.slice(-40).join('\n  '));
      console.log('pictures and dumps kept in ' + work);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().then(() => {
  console.log(failed ? failed + ' of ' + results.length + ' checks failed' : 'all ' + results.length + ' checks passed');
  if (!failed) fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
}).catch((e) => {
  console.error('test-web: ' + (e && e.stack ? e.stack : e));
  console.error('kept ' + work);
  process.exit(1);
});
