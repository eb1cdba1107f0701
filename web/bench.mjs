// Measures the browser edition beside the desktop program, in one run on one
// machine; prints figures, asserts nothing.
//
//   node web/bench.mjs ROUNDS DESKTOP_STARTUP
//
// DESKTOP_STARTUP is bench/startup_morvalen, which builds the desktop window
// and prints "idle <CLOCK_MONOTONIC ns>" at its first fully painted frame
// (bench/first_frame.h); it needs DISPLAY. Each round, in turn:
// - the desktop program: from just before its start to its first frame;
// - the page, cold: from just before Debian's Chromium starts (headless) to
//   the page's first paint, opened from file:// with the network off;
// - the page, warm: a new tab in that browser, from navigation start to the
//   form started (the mark "morvalen-ready") and to the first paint;
// - the page and a static page of the same markup and style (the page as it
//   starts, without its script), in turn, each in a new tab: from navigation
//   start to the frame after the whole form is in sight, its periods, its
//   writers and the task text;
// - clicks on the page, mouse events from the DevTools protocol, the first
//   period click and writer click on the page and six more of each: to the
//   report written and shown (the click answered) from the browser's event
//   that raises the Click (its time stamp, taken before it is sent to the
//   page) and from the page hearing that event, and from the event to the
//   next frame after it (click to paint); and the form's own work;
// - the calls from WebAssembly to JavaScript that each click makes.
// Then bench/click_cost, beside DESKTOP_STARTUP, gives the desktop's clicks
// from the mouse event given to the window (in the program, as the page's
// heard) to the window painted again, on the same display, so that a page
// click answered stands beside a desktop click on the screen: timed straight
// after the clicks that prepare each (its fastest), and after 20 ms idle, as
// a person's click comes to a program that has been waiting.
// Figures are medians over the rounds; ratios are medians of each round's.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  clickPeriod, clickWriter, closeBrowser, launchChromium, openPage, pageFile, pageUrl, settle, typed,
} from './tests/harness.mjs';

const rounds = Number(process.argv[2] || 11);
const desktop = process.argv[3];
if (!desktop || !(rounds > 0)) {
  console.error('usage: node web/bench.mjs ROUNDS DESKTOP_STARTUP');
  process.exit(2);
}

const nowNs = () => process.hrtime.bigint();  // CLOCK_MONOTONIC, as the desktop's line
const ms = (ns) => Number(ns) / 1e6;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function desktopFirstFrame() {
  return new Promise((resolve, reject) => {
    const started = nowNs();
    const child = spawn(desktop, [], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.on('error', reject);
    child.on('exit', (status) => {
      const idle = /idle (\d+)/.exec(out);
      if (status !== 0 || !idle) reject(new Error(`${desktop} printed no idle line (status ${status})`));
      else resolve(ms(BigInt(idle[1]) - started));
    });
  });
}

const firstPaint = (page) => page.evaluate(() => new Promise((done) => {
  const seen = () => performance.getEntriesByName('first-contentful-paint')[0];
  if (seen()) done(seen().startTime);
  else new PerformanceObserver(() => seen() && done(seen().startTime)).observe({ type: 'paint', buffered: true });
}));

// The page as it starts, without its script: its markup and style alone,
// the floor for its first frame. The line for a page cut short is hidden,
// as the page's script hides it.
const staticFolder = mkdtempSync(join(tmpdir(), 'morvalen-bench-'));
const staticUrl = pathToFileURL(join(staticFolder, 'static.html')).href;
writeFileSync(join(staticFolder, 'static.html'), readFileSync(pageFile, 'utf8')
  .replace(/<script>[\s\S]*?<\/script>/g, '')
  .replace('<p id="loading"', '<p id="loading" hidden'));

// From navigation start to the frame after the one in which the whole form
// is first in sight: the four periods' captions, every writer and the task
// text. The same watch on either page.
async function wholeForm(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 461, height: 351 });
  await page.setOfflineMode(true);
  await page.evaluateOnNewDocument((writers) => {
    window.wholeForm = new Promise((done) => {
      const watch = () => {
        const byId = (id) => document.getElementById(id);
        const whole = byId('Morvalen')?.checkVisibility({ visibilityProperty: true }) &&
          [0, 1, 2, 3].every((k) => byId(`Option1_${k}_caption`)?.textContent) &&
          byId('List1_0')?.options.length === writers && byId('Text1_0')?.value;
        if (!whole) {
          requestAnimationFrame(watch);
          return;
        }
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done(performance.now());
        channel.port2.postMessage(0);
      };
      requestAnimationFrame(watch);
    });
  }, typed.writers.length);
  await page.goto(url);
  const time = await page.evaluate(() => window.wholeForm);
  await page.close();
  return time;
}

async function pageCold() {
  const wall = Date.now();
  const browser = await launchChromium();
  try {
    const { page } = await openPage(browser);
    const paint = await firstPaint(page);
    const origin = await page.evaluate(() => performance.timeOrigin);
    return origin + paint - wall;
  } finally {
    await closeBrowser(browser);
  }
}

// Times each Click the page raises: the form's own work, and to the form's
// return, the report written and shown (the click answered), from two
// starts: the browser's event that raised it (a button's click, the list's
// press), whose time stamp is taken before the event is sent to the page,
// and the moment the page hears that event, before any handler of its own;
// and from the event to the frame after it (click to paint).
function watchClicks() {
  window.clickTimes = [];
  const heard = new WeakMap();
  for (const type of ['mousedown', 'click'])
    window.addEventListener(type, (event) => heard.set(event, performance.now()), true);
  const core = window.morvalen;
  for (const name of ['periodClicked', 'writerClicked']) {
    const call = core[name];
    core[name] = (...args) => {
      const event = window.event;
      const started = performance.now();
      call(...args);
      const answered = performance.now();
      const times = {
        work: answered - started,
        answered: answered - event.timeStamp,
        heardAnswered: answered - heard.get(event),
      };
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          times.painted = performance.now() - event.timeStamp;
          window.clickTimes.push(times);
        };
        channel.port2.postMessage(0);
      });
    };
  }
}

// A teacher's clicks on one page: the first period click and writer click,
// which also pay for the code's first run, and six more of each, every one
// on another period or writer (the medians).
async function clicks(page) {
  await page.evaluate(watchClicks);
  const plays = {
    period: [2, 0, 3, 1, 2, 0, 3].map((k) => () => clickPeriod(page, k)),
    writer: [20, 5, 40, 12, 33, 1, 47].map((row) => () => clickWriter(page, row)),
  };
  const times = {};
  let count = 0;
  for (const [name, list] of Object.entries(plays)) {
    const seen = [];
    for (const click of list) {
      await settle(page);
      await click();
      count += 1;
      await page.waitForFunction((n) => window.clickTimes.length >= n, {}, count);
      seen.push((await page.evaluate(() => window.clickTimes)).at(-1));
    }
    const later = seen.slice(1);
    times[name] = {
      first: seen[0],
      later: Object.fromEntries(Object.keys(seen[0]).map((key) => [key, median(later.map((t) => t[key]))])),
    };
  }
  return times;
}

// Calls from WebAssembly to JavaScript (every import of the core counted)
// during a period click and a writer click; the page makes one call the
// other way for each.
async function callsPerClick(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 461, height: 351 });
  await page.evaluateOnNewDocument(() => {
    window.coreCalls = 0;
    const { Instance } = WebAssembly;
    WebAssembly.Instance = function (module, imports) {
      for (const space of Object.values(imports || {})) {
        for (const [name, call] of Object.entries(space)) {
          if (typeof call !== 'function') continue;
          space[name] = function (...args) {
            window.coreCalls += 1;
            return call.apply(this, args);
          };
        }
      }
      return new Instance(module, imports);
    };
  });
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
  const counts = {};
  for (const [name, click] of [['period', () => clickPeriod(page, 2)], ['writer', () => clickWriter(page, 20)]]) {
    await settle(page);
    const before = await page.evaluate(() => window.coreCalls);
    await click();
    await settle(page);
    counts[name] = await page.evaluate(() => window.coreCalls) - before;
  }
  await page.close();
  return counts;
}

// The desktop's clicks, mouse event to the window painted, in ms: the
// medians of click_cost's period cases and of its writer cases, each click
// timed after `pause` ms idle.
function desktopClicks(pause) {
  const out = execFileSync(join(dirname(desktop), 'click_cost'),
    ['--rounds', String(pause ? Math.min(rounds, 5) : rounds), '--reps', '5', '--pause', String(pause)],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  const painted = { period: [], writer: [] };
  for (const [, kind, micros] of out.matchAll(/^(period|writer)-\d+\s.*\s([\d.]+)$/gm))
    painted[kind].push(Number(micros) / 1000);
  if (!painted.period.length || !painted.writer.length) throw new Error(`click_cost printed no cases:\n${out}`);
  return { period: median(painted.period), writer: median(painted.writer) };
}

const bytes = statSync(pageFile).size;
const gzipped = execFileSync('gzip', ['-9', '-c', pageFile]).length;
console.log(`page: ${pageFile}`);
console.log(`bytes: ${bytes} raw, ${gzipped} after gzip -9 (${(gzipped / 1024).toFixed(1)} KiB)`);
console.log(`Chromium: ${execFileSync('/usr/bin/chromium', ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim()}`);

const runs = [];
let calls;
const browser = await launchChromium();
try {
  calls = await callsPerClick(browser);
  for (let round = -2; round < rounds; ++round) {
    const run = { desktop: await desktopFirstFrame(), cold: await pageCold() };
    const { page } = await openPage(browser);
    run.warmReady = await page.evaluate(() => performance.getEntriesByName('morvalen-ready')[0].startTime);
    run.warmPaint = await firstPaint(page);
    Object.assign(run, await clicks(page));
    await page.close();
    // In turn, the page first every other round.
    for (const which of round % 2 ? ['static', 'whole'] : ['whole', 'static'])
      run[which] = await wholeForm(browser, which === 'whole' ? pageUrl : staticUrl);
    if (round >= 0) runs.push(run);  // two rounds first, unmeasured
  }
} finally {
  await closeBrowser(browser);
  rmSync(staticFolder, { recursive: true, force: true });
}

const onDesktop = desktopClicks(0);
const onDesktopIdle = desktopClicks(20);
const column = (pick) => runs.map(pick);
const line = (label, values, unit = 'ms') =>
  console.log(`${label.padEnd(56)} ${median(values).toFixed(2).padStart(8)} ${unit}` +
    `   (${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)})`);
console.log(`${rounds} rounds after 2 unmeasured; medians (min-max)`);
line('desktop: start to first frame', column((r) => r.desktop));
line('page, cold: browser start to first paint', column((r) => r.cold));
line('page, warm: navigation to form started', column((r) => r.warmReady));
line('page, warm: navigation to first paint', column((r) => r.warmPaint));
line('page, warm: navigation to the whole form', column((r) => r.whole));
line('static page of its markup and style: to the whole form', column((r) => r.static));
for (const kind of ['period', 'writer']) {
  line(`${kind} click, first: the form's work`, column((r) => r[kind].first.work));
  line(`${kind} click, first: heard to answered`, column((r) => r[kind].first.heardAnswered));
  line(`${kind} click, first: event to answered`, column((r) => r[kind].first.answered));
  line(`${kind} click, later: the form's work`, column((r) => r[kind].later.work));
  line(`${kind} click, later: heard to answered`, column((r) => r[kind].later.heardAnswered));
  line(`${kind} click, later: event to answered`, column((r) => r[kind].later.answered));
  line(`${kind} click, later: event to the next frame`, column((r) => r[kind].later.painted));
}
console.log(`calls from WebAssembly to JavaScript: period click ${calls.period}, writer click ${calls.writer}`);
for (const kind of ['period', 'writer']) {
  console.log(`desktop ${kind} click, mouse event to painted (click_cost)   ${onDesktop[kind].toFixed(2).padStart(8)} ms`);
  console.log(`desktop ${kind} click, after 20 ms idle, to painted        ${onDesktopIdle[kind].toFixed(2).padStart(8)} ms`);
}
console.log('ratios, medians of each round\'s:');
line('  page cold first paint / desktop first frame', column((r) => r.cold / r.desktop), '×');
line('  page warm first paint / desktop first frame', column((r) => r.warmPaint / r.desktop), '×');
line('  page warm form started / desktop first frame', column((r) => r.warmReady / r.desktop), '×');
line('  page whole form / static page whole form', column((r) => r.whole / r.static), '×');
line('  period click (later) to paint / answered', column((r) => r.period.later.painted / r.period.later.answered), '×');
line('  writer click (later) to paint / answered', column((r) => r.writer.later.painted / r.writer.later.answered), '×');
for (const kind of ['period', 'writer']) {
  line(`  page ${kind} click, heard to answered / desktop painted`,
    column((r) => r[kind].later.heardAnswered / onDesktop[kind]), '×');
  line(`  page ${kind} click, event to answered / desktop painted`,
    column((r) => r[kind].later.answered / onDesktop[kind]), '×');
  line(`  page ${kind} click, heard to answered / desktop idle`,
    column((r) => r[kind].later.heardAnswered / onDesktopIdle[kind]), '×');
}
