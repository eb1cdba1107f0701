// What the page's tests share: the typed texts and the window's design, read
// from the desktop's own files, and a browser that opens the built page from
// file:// with the network off.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export const pageFile = resolve(process.env.MORVALEN_PAGE || join(root, 'build-web', 'morvalen.html'));
export const pageUrl = pathToFileURL(pageFile).href;

// tests/data/texts.txt, as tests/expected.cpp reads it.
function readTyped() {
  const typed = { captions: {}, titles: [], writers: [], task: [], reports: [[], [], [], []] };
  let section = '';
  for (const line of readFileSync(join(root, 'tests', 'data', 'texts.txt'), 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const heading = /^\[(.*)\]$/.exec(line);
    if (heading) {
      section = heading[1];
      continue;
    }
    const fields = line.split('\t');
    const report = /^report ([0-3])$/.exec(section);
    if (section === 'captions' && fields.length === 2) typed.captions[fields[0]] = fields[1];
    else if (section === 'titles') typed.titles.push(line);
    else if (section === 'writers' && fields.length === 3 && Number(fields[0]) === typed.writers.length)
      typed.writers.push({ name: fields[1], period: Number(fields[2]) });
    else if (section === 'task') typed.task.push(line);
    else if (report) typed.reports[Number(report[1])].push(line);
    else throw new Error(`texts.txt: a line out of place in [${section}]: ${line}`);
  }
  if (typed.titles.length !== 4 || typed.writers.length !== 52 || typed.task.length !== 8)
    throw new Error('texts.txt: not 4 titles, 52 writers and 8 task lines');
  return typed;
}
export const typed = readTyped();

// Texts as the form holds them: every line ended by CR LF.
export const withCrLf = (lines) => lines.map((line) => `${line}\r\n`).join('');
export const taskText = withCrLf(typed.task);
export const reportText = (period) => withCrLf(typed.reports[period]);
export const periodOf = (row) => typed.writers[row].period;
export const lastRowOf = (period) =>
  typed.writers.map((w, row) => (w.period === period ? row : -1)).reduce((a, b) => Math.max(a, b));

// tests/data/behaviour.tsv, as tests/test_window_input.cpp reads it: the
// rows for both editions and for `edition`'s. A row the table's own grammar
// (its header) does not allow fails the reading, rather than runs as
// something else: a step with an unknown word, a number with a typo, a row
// for one edition that does not say why.
export function readBehaviour(edition) {
  const writer = '([0-9]|[1-4][0-9]|5[01])';
  const period = '[0-3]';
  const key = '(Down|Up|Left|Right|Home|End|PageDown|PageUp|Space|Ctrl\\+Space|Tab|Shift\\+Tab|\\p{L})';
  const step = new RegExp(`^(click period ${period}( at \\d+)?|(right|middle) click period ${period}|` +
    `((ctrl|double|right|middle|right double|middle double) )?click writer ${writer}|` +
    `tap period ${period}|tap writer ${writer}|drag writer ${writer}( to writer ${writer})*( and out)?|` +
    `drag writer ${writer} out|focus (report|list|period ${period})|tab to list|key ${key})$`, 'u');
  const columns = {
    edition: /^(both|desktop|page)$/,
    before: { test: (text) => text === '-' || text.split('; ').every((s) => step.test(s)) },
    action: { test: (text) => text.split('; ').every((s) => step.test(s)) },
    period: new RegExp(`^(-|writer|${period})$`),
    row: new RegExp(`^(-|last|moved|${writer})$`),
    reports: /^\d+$/,
    focus: new RegExp(`^(report|list|period ${period}|outside|\\*)$`),
  };
  let header = null;
  const rows = [];
  for (const line of readFileSync(join(root, 'tests', 'data', 'behaviour.tsv'), 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const fields = line.split('\t');
    if (!header) {
      header = fields;
      continue;
    }
    const fail = (why) => { throw new Error(`behaviour.tsv: ${why}: ${line}`); };
    if (fields.length !== header.length) fail('not one field a column');
    const row = Object.fromEntries(header.map((name, k) => [name, fields[k]]));
    for (const [name, allowed] of Object.entries(columns))
      if (!allowed.test(row[name])) fail(`no such ${name} as "${row[name]}"`);
    if ((row.edition === 'both') !== (row.why === '-') || row.why === '')
      fail('a row for one edition says why, a row for both does not');
    if (row.edition === 'both' || row.edition === edition) rows.push(row);
  }
  if (rows.length === 0) throw new Error('behaviour.tsv has no rows');
  return rows;
}

// window/design.h: the caption, the colours and the boxes in twips.
function readDesign() {
  const text = readFileSync(join(root, 'window', 'design.h'), 'utf8');
  const caption = /kCaption\[\] = "([^"]*)"/.exec(text)[1];
  const boxes = {};
  for (const [, name, ...numbers] of text.matchAll(
    /Twips (k\w+)\{(\d+), (\d+), (\d+), (\d+)\}/g))
    boxes[name] = numbers.map((n) => Number(n) / 15);
  const colours = {};
  for (const [, name, bgr] of text.matchAll(/QRgb (k\w+) = FromBgr\(0x([0-9A-Fa-f]+)\)/g)) {
    const value = parseInt(bgr, 16);
    colours[name] = `rgb(${value & 0xff}, ${(value >> 8) & 0xff}, ${(value >> 16) & 0xff})`;
  }
  const step = Number(/kOptionStep = (\d+)/.exec(text)[1]) / 15;
  const client = [/kClientWidth = (\d+)/, /kClientHeight = (\d+)/].map(
    (pattern) => Number(pattern.exec(text)[1]) / 15);
  return { caption, boxes, colours, step, client };
}
export const design = readDesign();

export const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-smooth-scrolling',
  '--disable-features=Translate,MediaRouter,OptimizationHints',
];

// The browsers' driver, pinned in package-lock.json, loaded at the first
// launch: the tests that open no browser run on Node.js alone, without it.
async function puppeteer() {
  try {
    return (await import('puppeteer-core')).default;
  } catch (error) {
    if (error.code !== 'ERR_MODULE_NOT_FOUND') throw error;
    throw new Error("the browsers' driver, puppeteer-core, is not installed: run npm ci in web/ " +
      `(scripts/web.sh test does) (${error.message})`);
  }
}

// Debian's Chromium, headless, in a fresh profile; never a downloaded one.
export async function launchChromium(extra = {}) {
  const driver = await puppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'morvalen-chromium-'));
  const browser = await driver.launch({
    executablePath: process.env.MORVALEN_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: chromiumArgs,
    ignoreDefaultArgs: ['--hide-scrollbars'],
    ...extra,
  });
  browser.profile = profile;
  return browser;
}

// Debian's Firefox ESR, headless, in a fresh profile, through WebDriver BiDi.
export async function launchFirefox() {
  const driver = await puppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'morvalen-firefox-'));
  const browser = await driver.launch({
    browser: 'firefox',
    executablePath: process.env.MORVALEN_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    timeout: 60000,
    extraPrefsFirefox: {
      // Nothing to look up or fetch on start: the machine may have no network.
      'network.dns.disableIPv6': true,
      'browser.safebrowsing.update.enabled': false,
      'extensions.update.enabled': false,
      'app.update.auto': false,
      'ui.prefersReducedMotion': 1,
      'general.smoothScroll': false,
      // Scroll bars that take no room and hide until the pointer comes, as
      // Firefox has them on Linux desktops and on Windows 11.
      'ui.useOverlayScrollbars': 1,
    },
  });
  browser.profile = profile;
  browser.firefox = true;
  return browser;
}

// Closes the browser and removes its profile, which it may still be writing
// to for a moment.
export async function closeBrowser(browser) {
  if (!browser) return;
  await browser.close();
  rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Opens the page with the network off and waits until the form has started.
// Every request the page makes is kept in `requests`; so is every report the
// page shows, counted in `shown()`.
// `zoom` (in per cent) opens it zoomed, as a browser that remembers a zoom
// for the page does.
export async function openPage(browser, { width = 461, height = 351, mobile = false, touch = false, zoom = 100 } = {}) {
  const page = await browser.newPage();
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  const scale = zoom / 100;
  await page.setViewport({
    width: Math.round(width / scale), height: Math.round(height / scale),
    isMobile: mobile, hasTouch: mobile || touch, deviceScaleFactor: scale,
  });
  // Firefox's driver cannot switch the network off; the page's own test in
  // Chromium proves it needs none.
  if (!browser.firefox) await page.setOfflineMode(true);
  await page.evaluateOnNewDocument(() => {
    // Each report the form writes into its box counts as one shown, written
    // as the box's text or as its value.
    const count = (prototype, name) => {
      const property = Object.getOwnPropertyDescriptor(prototype, name);
      Object.defineProperty(prototype, name, {
        ...property,
        set(text) {
          if (this.id === 'Text1_0') window.shownReports += 1;
          property.set.call(this, text);
        },
      });
    };
    count(HTMLTextAreaElement.prototype, 'value');
    count(Node.prototype, 'textContent');
    window.shownReports = 0;
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.goto(pageUrl);
  await started(page);
  return { page, requests, problems };
}

async function started(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
  await page.evaluate(() => { window.shownReports = 0; });
}

// The page loaded anew in the same tab: the fresh form, as openPage leaves it.
export async function reloadPage(page) {
  await page.reload();
  await started(page);
}

// Zoom as a browser does it: Z % on a W x H window is a viewport of W/Z x H/Z
// CSS pixels, Z/100 screen pixels each.
export async function zoomTo(page, width, height, percent) {
  const scale = percent / 100;
  await page.setViewport({ width: Math.round(width / scale), height: Math.round(height / scale), deviceScaleFactor: scale });
  await settle(page);
}

// Two animation frames: what the last input changed is laid out and painted.
export const settle = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

export async function shown(page) {
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
  return page.evaluate(() => window.shownReports);
}

// What the user sees, once the next frame has shown it, and what the form
// holds.
export async function look(page) {
  return page.evaluate(async () => {
    await new Promise((done) => requestAnimationFrame(done));
    const list = document.getElementById('List1_0');
    const report = document.getElementById('Text1_0');
    const checked = [0, 1, 2, 3].filter((k) => document.getElementById(`Option1_${k}`).checked);
    const row = list.selectedIndex;
    let rowInSight = null;
    if (row >= 0) {
      const box = list.getBoundingClientRect();
      const at = list.options[row].getBoundingClientRect();
      rowInSight = at.top >= box.top - 0.5 && at.bottom <= box.bottom + 0.5;
    }
    return {
      checked: checked.length === 1 ? checked[0] : checked.length === 0 ? -1 : -2,
      row,
      rowInSight,
      shownText: report.value,
      focus: document.activeElement ? document.activeElement.id : null,
      ...window.morvalen.formState(),
    };
  });
}

// A mouse click in the middle of a period's bar, or `x` designed pixels into it.
export async function clickPeriod(page, period, x = null, options = {}) {
  const point = await page.evaluate((k, x) => {
    const bar = document.getElementById(`Option1_${k}_bar`).getBoundingClientRect();
    const scale = bar.width / 417;
    // Below the first, the top 3 pixels of a bar belong to the one above.
    const y = k === 0 ? bar.top + bar.height / 2 : bar.top + (3 + 16 / 2) * scale;
    return { x: x === null ? bar.left + bar.width / 2 : bar.left + x * scale, y };
  }, period, x);
  await page.mouse.click(point.x, point.y, options);
}

// Shows the row in the list and returns where to click it, after checking
// that the row is the element under that point.
export async function rowPoint(page, row, block = 'nearest') {
  // A list that has just scrolled can still be hit where the row was: the
  // row must be under its own centre before it is clicked.
  for (let tries = 0; tries < 20; ++tries) {
    await page.evaluate((r, b) => {
      const list = document.getElementById('List1_0');
      const rows = list.options;
      // The row at the top: WebKit scrolls a list box's row only as far as
      // to bring it into sight, whatever the block asked.
      if (b === 'start') list.scrollTop = rows[r].getBoundingClientRect().top - rows[0].getBoundingClientRect().top;
      else rows[r].scrollIntoView({ block: b });
    }, row, block);
    await settle(page);
    const point = await page.evaluate((r) => {
      const option = document.getElementById('List1_0').options[r];
      const box = option.getBoundingClientRect();
      const at = { x: box.left + Math.min(box.width / 2, 60), y: box.top + box.height / 2 };
      return document.elementFromPoint(at.x, at.y) === option ? at : null;
    }, row);
    if (point) return point;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`row ${row} is never under its own centre`);
}

export async function clickWriter(page, row, options = {}) {
  const point = await rowPoint(page, row);
  await page.mouse.click(point.x, point.y, options);
}

// A key with its text, as a keyboard with that letter sends it.
export async function pressLetter(page, letter) {
  if (page.browser().firefox || page.browser().webkit) {
    await page.keyboard.press(letter);
    return;
  }
  const session = await page.createCDPSession();
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: letter, text: letter, unmodifiedText: letter });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: letter });
  await session.detach();
}
