// Debian's WebKitGTK, the engine of every iPad and iPhone browser, driven
// over W3C WebDriver (WebKitWebDriver) on a virtual X display of its own.
// It is wrapped in the few calls of puppeteer's browser and page that the
// page's tests use, so the same cases run here as in Chromium and Firefox.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// WebDriver's codes for the keys the tests press.
const keyCodes = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017',
  Meta: '\uE03D',
};
const keyCode = (key) => {
  if (keyCodes[key]) return keyCodes[key];
  if ([...key].length === 1) return key;
  throw new Error(`webkit.mjs: no WebDriver code for the key ${key}`);
};
const buttons = { left: 0, middle: 1, right: 2 };

const freePort = () => new Promise((done, fail) => {
  const server = createServer();
  server.on('error', fail);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => done(port));
  });
});

const wait = (ms) => new Promise((done) => setTimeout(done, ms));

// A process that must be running for the tests; its end is an error unless
// it was asked to stop.
function start(command, args, env) {
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (data) => { child.output += data; });
  child.stderr.on('data', (data) => { child.output += data; });
  return child;
}

async function startDisplay() {
  // Xvfb picks a free display number and writes it on file descriptor 3.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const number = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) done(text.trim());
    });
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
  });
  return { xvfb, display: `:${number}` };
}

export async function launchWebKit() {
  const { xvfb, display } = await startDisplay();
  // A fresh home for the browser's data and caches, removed by closeBrowser.
  const profile = mkdtempSync(join(tmpdir(), 'morvalen-webkit-'));
  const env = { ...process.env, DISPLAY: display, WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    XDG_DATA_HOME: join(profile, 'data'), XDG_CACHE_HOME: join(profile, 'cache'),
    XDG_CONFIG_HOME: join(profile, 'config') };
  // A window manager, so that a window can be resized and takes the focus.
  const openbox = start('openbox', ['--sm-disable'], env);
  const port = await freePort();
  const driver = start('WebKitWebDriver', [`--port=${port}`], env);
  const base = `http://127.0.0.1:${port}`;

  async function call(method, path, body) {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }

  let session = null;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
          },
        },
      });
    } catch (error) {
      if (tries > 50 || driver.exitCode !== null) {
        throw new Error(`WebKitWebDriver did not start a session: ${error.message}\n${driver.output}`);
      }
      await wait(200);
    }
  }
  const id = session.sessionId;
  const s = (method, path, body) => call(method, `/session/${id}${path}`, body);

  // A function run in the page with its arguments; a promise is waited for.
  async function evaluate(fn, ...args) {
    const body = typeof fn === 'function' ? `return (${fn}).apply(null, arguments)` : `return eval(${JSON.stringify(fn)})`;
    const answer = await s('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (function () { ${body} }).apply(null, [].slice.call(arguments, 0, -1)))
          .then((value) => done({ value: value === undefined ? null : value }), (error) => done({ error: String(error) }));`,
      args,
    });
    if (answer && answer.error) throw new Error(`in WebKit: ${answer.error}`);
    return answer ? answer.value : null;
  }

  const actions = (list) => s('POST', '/actions', { actions: list });
  // The keys held down, pressed again beside each mouse action: WebKit's
  // driver gives a click no modifier held from an earlier action.
  const held = new Set();
  const keys = (list) => {
    for (const action of list) {
      if (action.type === 'keyDown') held.add(action.value);
      else held.delete(action.value);
    }
    return actions([{ type: 'key', id: 'keyboard', actions: list }]);
  };
  const pointer = (list) => {
    const holding = [...held].map((value) => ({ type: 'keyDown', value }));
    const pause = { type: 'pause', duration: 0 };
    return actions([
      { type: 'key', id: 'keyboard', actions: [...holding, ...list.map(() => pause)] },
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [...holding.map(() => pause), ...list] },
    ]);
  };
  let at = { x: 0, y: 0 };
  let lastClick = 0;
  // WebKit counts clicks by their time: a press of its own, not a double
  // click's second, comes after the double-click time has passed.
  const pastDoubleClick = async () => {
    const since = Date.now() - lastClick;
    if (since < 500) await wait(500 - since);
  };
  const moveTo = (x, y) => ({ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 });

  // WebKit's driver releases every button as the left one: a right press
  // comes to the page as a mousedown with button 2, then a mouseup with
  // button 0 and a click; and it has no wheel. The right and the middle
  // button and the wheel are worked on the X server itself instead (XTEST,
  // through xdotool), as a user's mouse is; the browser's own menu on a
  // right click is kept shut. `heard` is the event the page must hear
  // `count` times.
  const xdotool = (...args) => execFileSync('xdotool', args.map(String), { env, encoding: 'utf8' });
  async function realMouse(x, y, xButton, count, heard) {
    await evaluate(() => {
      if (window.realInput) return;
      window.realInput = { mouseup: 0, wheel: 0, origin: null };
      window.addEventListener('mousemove', (e) => { window.realInput.origin = [e.screenX - e.clientX, e.screenY - e.clientY]; }, true);
      window.addEventListener('mouseup', () => { window.realInput.mouseup += 1; }, true);
      window.addEventListener('wheel', () => { window.realInput.wheel += 1; }, true);
      window.addEventListener('contextmenu', (e) => e.preventDefault(), true);
    });
    // Where the viewport is on the screen: the pointer moved over the window.
    const shell = Object.fromEntries(xdotool('getactivewindow', 'getwindowgeometry', '--shell')
      .trim().split('\n').map((line) => line.split('=')));
    const middle = [Math.round(Number(shell.X) + Number(shell.WIDTH) / 2), Math.round(Number(shell.Y) + Number(shell.HEIGHT) / 2)];
    await evaluate(() => { window.realInput.origin = null; });
    xdotool('mousemove', middle[0], middle[1]);
    xdotool('mousemove', middle[0] + 1, middle[1] + 1);
    await page.waitForFunction(() => window.realInput.origin !== null);
    const [left, top] = await evaluate(() => window.realInput.origin);
    const before = await evaluate((name) => window.realInput[name], heard);
    xdotool('mousemove', Math.round(left + x), Math.round(top + y));
    xdotool('click', '--repeat', count, '--delay', 100, xButton);
    for (let tries = 0; (await evaluate((name) => window.realInput[name], heard)) < before + count; ++tries) {
      if (tries > 100) throw new Error(`WebKit: the page heard no ${heard} from the X server`);
      await wait(50);
    }
  }

  const page = {
    evaluate,
    evaluateOnNewDocument: async (fn) => { page.onLoad.push(fn); },
    onLoad: [],
    on: () => {},
    // WebDriver cannot switch the network off; the page's own test in
    // Chromium proves it needs none.
    setOfflineMode: async () => {},
    browser: () => browser,
    close: async () => {},
    async setViewport({ width, height }) {
      // The window is made as large as the page's viewport must be, with the
      // browser's own bars around it.
      const inner = await evaluate(() => [window.innerWidth, window.innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      const rect = await s('GET', '/window/rect');
      await s('POST', '/window/rect', { width: width + rect.width - inner[0], height: height + rect.height - inner[1] });
      await wait(100);
    },
    viewport: () => evaluate(() => ({ width: window.innerWidth, height: window.innerHeight })),
    async goto(url) {
      await s('POST', '/url', { url });
      for (const fn of page.onLoad) await evaluate(fn);
    },
    async reload() {
      await s('POST', '/refresh', {});
      for (const fn of page.onLoad) await evaluate(fn);
    },
    // The one page is always in front.
    bringToFront: async () => {},
    async waitForFunction(fn, { timeout = 10000 } = {}) {
      const end = Date.now() + timeout;
      while (!(await evaluate(fn))) {
        if (Date.now() > end) throw new Error(`WebKit: waited ${timeout} ms for ${fn}`);
        await wait(50);
      }
    },
    focus: (selector) => evaluate((sel) => document.querySelector(sel).focus(), selector),
    // A key of the browser's own, such as Ctrl+Plus or Ctrl+R, pressed on
    // the X server (WebDriver's keys go to the page alone).
    async browserKey(combo) {
      xdotool('key', '--clearmodifiers', combo);
      await wait(300);
    },
    screenshot: async () => s('GET', '/screenshot'),
    // A picture of one element, found by a selector, as PNG in base64.
    async elementScreenshot(selector) {
      const found = await s('POST', '/element', { using: 'css selector', value: selector });
      return s('GET', `/element/${Object.values(found)[0]}/screenshot`);
    },
    keyboard: {
      down: (key) => keys([{ type: 'keyDown', value: keyCode(key) }]),
      up: (key) => keys([{ type: 'keyUp', value: keyCode(key) }]),
      press: (key) => keys([{ type: 'keyDown', value: keyCode(key) }, { type: 'keyUp', value: keyCode(key) }]),
      async type(text) { for (const letter of text) await page.keyboard.press(letter); },
    },
    mouse: {
      async move(x, y) { at = { x, y }; await pointer([moveTo(x, y)]); },
      async down({ button = 'left' } = {}) {
        await pastDoubleClick();
        await pointer([moveTo(at.x, at.y), { type: 'pointerDown', button: buttons[button] }]);
      },
      async up({ button = 'left' } = {}) {
        await pointer([moveTo(at.x, at.y), { type: 'pointerUp', button: buttons[button] }]);
        lastClick = Date.now();
      },
      // One notch of the wheel per 120 of delta, as a wheel mouse gives.
      async wheel({ deltaY = 0 } = {}) {
        const notches = Math.max(1, Math.round(Math.abs(deltaY) / 120));
        await realMouse(at.x, at.y, deltaY < 0 ? 4 : 5, notches, 'wheel');
      },
      async click(x, y, { button = 'left', count = 1 } = {}) {
        await pastDoubleClick();
        at = { x, y };
        if (button !== 'left') {
          await realMouse(x, y, { middle: 2, right: 3 }[button], count, 'mouseup');
          lastClick = Date.now();
          return;
        }
        const presses = [];
        for (let k = 0; k < count; ++k)
          presses.push({ type: 'pointerDown', button: buttons[button] }, { type: 'pointerUp', button: buttons[button] });
        await pointer([moveTo(x, y), ...presses]);
        lastClick = Date.now();
      },
    },
  };

  const browser = {
    webkit: true,
    display,
    profile,
    newPage: async () => {
      page.onLoad = [];
      // Keys or buttons still held by a case that failed are let go.
      await s('DELETE', '/actions');
      held.clear();
      return page;
    },
    async close() {
      await s('DELETE', '').catch(() => {});
      for (const child of [driver, openbox, xvfb]) child.kill();
    },
  };
  return browser;
}
