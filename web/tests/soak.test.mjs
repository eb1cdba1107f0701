// A seeded random run of real mouse and key events in Chromium and Firefox,
// the form's state checked after each: always one of the program's states.
// MORVALEN_SOAK_SEED and MORVALEN_SOAK_EVENTS replay or lengthen a run; a
// failure names its seed and event, and the events just before it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  closeBrowser, launchChromium, launchFirefox, look, openPage, periodOf, reportText, taskText,
} from './harness.mjs';

const seed = Number(process.env.MORVALEN_SOAK_SEED || 20240601);
const events = Number(process.env.MORVALEN_SOAK_EVENTS || 3000);
// From this event on, each event and the state after it are printed.
const trace = Number(process.env.MORVALEN_SOAK_TRACE || Infinity);

// mulberry32: small, and the same numbers in every Node.
function random(from) {
  let state = from >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Where the form's state has come apart from a program's state, or ''.
function mismatch(seen) {
  if (seen.clickSource !== 0) return `ClickSource ${seen.clickSource}`;
  if (seen.shownText !== seen.text.replaceAll('\r\n', '\n')) return 'the box shows another text than the form holds';
  if (seen.checked === -1) {
    if (seen.row !== -1) return `nothing checked, row ${seen.row} chosen`;
    if (seen.text !== taskText) return 'nothing checked, and not the task text';
    return '';
  }
  if (seen.checked < 0) return 'two periods checked';
  if (seen.row < 0) return `period ${seen.checked} checked, no writer chosen`;
  if (periodOf(seen.row) !== seen.checked) return `period ${seen.checked} checked with row ${seen.row} chosen`;
  if (seen.text !== reportText(seen.checked)) return `period ${seen.checked} checked, another report shown`;
  if (seen.periodIndex !== seen.checked) return `the form holds period ${seen.periodIndex}`;
  return '';
}

// What the page's memory holds: the JS heap (Chromium alone tells it) and
// the WebAssembly memory.
async function memory(page) {
  const wasm = await page.evaluate(() => window.morvalen.HEAP8.buffer.byteLength);
  if (page.browser().firefox) return { heap: null, wasm };
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
  const { JSHeapUsedSize } = await page.metrics();
  return { heap: JSHeapUsedSize, wasm };
}

const keys = ['Tab', 'Shift+Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Home',
  'End', 'PageUp', 'PageDown', 'Enter', 'Escape', 'Д', 'Ч', 'Х', 'И', 'К'];

async function soak(launch, name) {
  const browser = await launch();
  try {
    const { page, problems, requests } = await openPage(browser);
    const boxes = await page.evaluate(() => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height };
      };
      return {
        bars: [0, 1, 2, 3].map((k) => box(`Option1_${k}_bar`)),
        list: box('List1_0'),
        report: box('Text1_0'),
        width: innerWidth,
        height: innerHeight,
      };
    });
    const next = random(seed);
    const pick = (items) => items[Math.floor(next() * items.length)];
    const inside = (b) => ({ x: b.x + 1 + next() * (b.w - 2), y: b.y + 1 + next() * (b.h - 2) });
    const anywhere = () => ({ x: next() * (boxes.width - 1), y: next() * (boxes.height - 1) });
    const button = () => (next() < 0.85 ? 'left' : pick(['right', 'middle']));

    // One event a user makes, described for the failure's message.
    async function act() {
      const kind = next();
      if (kind < 0.2) {
        const at = inside(pick(boxes.bars));
        const b = button();
        await page.mouse.click(at.x, at.y, { button: b });
        return `${b} click on the periods at ${at.x.toFixed(0)},${at.y.toFixed(0)}`;
      }
      if (kind < 0.45) {
        const at = inside(boxes.list);
        const b = button();
        const count = next() < 0.1 ? 2 : 1;
        await page.mouse.click(at.x, at.y, { button: b, count });
        return `${b} ${count === 2 ? 'double ' : ''}click in the list at ${at.x.toFixed(0)},${at.y.toFixed(0)}`;
      }
      if (kind < 0.6) {
        // A press in the list, moves anywhere, the release wherever they end.
        const from = inside(boxes.list);
        const path = [from];
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        for (let moves = 1 + Math.floor(next() * 4); moves > 0; --moves) {
          const to = next() < 0.5 ? inside(boxes.list) : anywhere();
          path.push(to);
          await page.mouse.move(to.x, to.y);
        }
        await page.mouse.up();
        return `drag ${path.map((p) => `${p.x.toFixed(0)},${p.y.toFixed(0)}`).join(' → ')}`;
      }
      if (kind < 0.65) {
        const at = anywhere();
        await page.mouse.click(at.x, at.y);
        return `click at ${at.x.toFixed(0)},${at.y.toFixed(0)}`;
      }
      if (kind < 0.7) {
        const at = inside(boxes.list);
        const delta = (next() < 0.5 ? -1 : 1) * 120;
        await page.mouse.move(at.x, at.y);
        await page.mouse.wheel({ deltaY: delta });
        return `wheel ${delta} over the list`;
      }
      const key = pick(keys);
      if (key === 'Shift+Tab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else if (/^[А-Я]$/.test(key) && !browser.firefox) {
        const session = await page.createCDPSession();
        await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
        await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
        await session.detach();
      } else {
        await page.keyboard.press(key);
      }
      return `key ${JSON.stringify(key)}`;
    }

    const before = await memory(page);
    const started = performance.now();
    const last = [];
    for (let event = 1; event <= events; ++event) {
      last.push(`${event}: ${await act()}`);
      if (last.length > 6) last.shift();
      const seen = await look(page);
      if (event >= trace)
        console.log(`${last.at(-1)} → checked ${seen.checked}, row ${seen.row}, focus ${seen.focus}`);
      const wrong = mismatch(seen);
      if (wrong)
        assert.fail(`${name}, seed ${seed}, event ${event}: ${wrong} (the focus on ${seen.focus || 'nothing'})\n  ${last.join('\n  ')}\n` +
                    `  replay: MORVALEN_SOAK_SEED=${seed} MORVALEN_SOAK_EVENTS=${event}`);
    }
    const seconds = (performance.now() - started) / 1000;
    const after = await memory(page);
    const size = (bytes) => (bytes === null ? 'not told' : `${(bytes / 1048576).toFixed(2)} MB`);
    console.log(`${name}: seed ${seed}, ${events} events in ${seconds.toFixed(1)} s, no mismatch; ` +
                `JS heap ${size(before.heap)} → ${size(after.heap)}, ` +
                `WebAssembly memory ${size(before.wasm)} → ${size(after.wasm)}`);
    assert.deepEqual(problems, [], 'errors or warnings on the page');
    assert.equal(requests.length, 1, 'the page requests nothing but itself');
    await page.close();
  } finally {
    await closeBrowser(browser);
  }
}

test('Chromium: the state holds through a random run', { timeout: 600000 }, () => soak(launchChromium, 'Chromium'));
test('Firefox: the state holds through a random run', { timeout: 600000 }, () => soak(launchFirefox, 'Firefox'));
