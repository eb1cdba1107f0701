// The site (build-web/site/) in Debian's Chromium, served from 127.0.0.1:
// installable, working with the server gone, replaced by a new upload, and
// still the plain page when opened from a file.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { clickPeriod, closeBrowser, launchChromium, look, pageFile, reportText } from './harness.mjs';
import { serve } from './serve.mjs';

const site = join(dirname(pageFile), 'site');
const version = /project\(\w+ VERSION ([\d.]+)/.exec(
  readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8'))[1];

let browser;
const folders = [];
before(async () => { browser = await launchChromium(); });
after(async () => {
  await closeBrowser(browser);
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
});

// Opens url and waits for the form; what goes wrong on the page is kept.
async function open(url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(message.text());
  });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) =>
      console.error(`policy: ${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.setViewport({ width: 461, height: 351 });
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
  return { page, problems };
}

const reload = async (page) => {
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
};

// Until the worker has kept the site and controls the page.
const kept = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

const works = async (page) => {
  await clickPeriod(page, 2);
  assert.equal((await look(page)).text, reportText(2), 'a period click shows its report');
};

const about = (page) => page.$eval('#about', (p) => p.textContent);

test('installable: Chromium finds nothing missing, and the manifest is read whole', async () => {
  const server = await serve(site);
  try {
    const { page, problems } = await open(server.url);
    await kept(page);
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const read = JSON.parse(manifest.data);
    assert.equal(read.lang, 'bg');
    assert.equal(read.display, 'standalone');
    assert.deepEqual(read.icons.map((icon) => [icon.sizes, icon.purpose]), [['192x192', 'any'], ['512x512', 'maskable']]);
    await session.detach();
    assert.equal(await about(page), `Morvalen, версия ${version}`);
    assert.deepEqual(problems, []);
    await page.close();
  } finally {
    await server.stop();
  }
});

test('with the server gone, a reload still gives a working form', async () => {
  const server = await serve(site);
  const { page, problems } = await open(server.url);
  await kept(page);
  await server.stop();
  await reload(page);
  await works(page);
  // The same from the start URL's other name.
  await page.goto(`${server.url}index.html?from=teams`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
  await works(page);
  assert.deepEqual(problems, []);
  await page.close();
});

// A school uploads the site again over last week's: the page alone, or the
// page with a new worker. While the server answers, every visit shows the
// new page at once, by a reload or in a new tab, although the browser may
// still keep last week's files without asking; with the server gone, the
// last page seen opens.
for (const [kind, newWorker] of [['the page alone', false], ['the page and its worker', true]]) {
  test(`a new upload of ${kind} shows at the next visit, and offline after`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'morvalen-site-'));
    folders.push(folder);
    const upload = (name, text) => {
      const to = join(folder, name);
      cpSync(site, to, { recursive: true });
      const index = join(to, 'index.html');
      writeFileSync(index, readFileSync(index, 'utf8').replace(/(<p id="about">)[^<]*/, `$1${text}`));
      if (newWorker) {
        const worker = join(to, 'sw.js');
        writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const CACHE = '[^']*'/, `const CACHE = 'morvalen-${name}'`));
      }
      return to;
    };
    const old = upload('old', 'old upload');
    const weekAgo = new Date(Date.now() - 7 * 24 * 3600 * 1000);
    for (const file of readdirSync(old)) utimesSync(join(old, file), weekAgo, weekAgo);
    const server = await serve(old);
    let page;
    try {
      const opened = await open(server.url);
      page = opened.page;
      await kept(page);
      await reload(page);
      assert.equal(await about(page), 'old upload');

      server.folder = upload('new', 'new upload');
      await reload(page);
      assert.equal(await about(page), 'new upload', 'the first reload after the upload');
      const tab = await open(server.url);
      assert.equal(await about(tab.page), 'new upload', 'a new tab');
      await tab.page.close();
      // A new worker takes over once it has kept the new upload.
      if (newWorker) await page.waitForFunction(async () => (await caches.keys()).join() === 'morvalen-new', { timeout: 10000 });

      await server.stop();
      await reload(page);
      assert.equal(await about(page), 'new upload', 'offline, the last page seen');
      await works(page);
      assert.deepEqual([...opened.problems, ...tab.problems], []);
    } finally {
      await page?.close();
      await server.stop();
    }
  });
}

test('opened from a file, the site\'s page works and says nothing is wrong', async () => {
  const { page, problems } = await open(pathToFileURL(join(site, 'index.html')).href);
  await works(page);
  assert.deepEqual(problems, []);
  await page.close();
});
