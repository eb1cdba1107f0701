// A seeded random run of real mouse and key events in Chromium and Firefox,
// the form's state checked after each: always one of the program's states,
// and, where the event's outcome is plain, the one a small model of the form
// fed the same events makes (a period click checks the period and chooses
// its last writer; a writer click, Home, End, Up, Down and Space in the list
// choose their row; Space and the arrows on a period check it or the next).
// MORVALEN_SOAK_SEED and MORVALEN_SOAK_EVENTS replay or lengthen a run; a
// failure names its seed and event, and the events just before it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  closeBrowser, lastRowOf, launchChromium, launchFirefox, look, openPage, periodOf, reportText, taskText,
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

// The model of the form: the checked period and the chosen writer (-1:
// none), and what an event makes of them. An event whose outcome the model
// does not know (a drag, Page Up, a typed letter) returns null, and the run
// goes on from the state the page shows, once it is one of the program's.
const writers = 52;
const periodClick = (k) => ({ period: k, row: lastRowOf(k) });
const writerClick = (row) => ({ period: periodOf(row), row });

// A left click, or a right or middle one, by what its presses landed on.
function afterClick(state, presses, button) {
  if (button !== 'left') return state;
  const [on, ...more] = presses;
  if (!on || on.unsure || more.some((other) => JSON.stringify(other) !== JSON.stringify(on))) return null;
  if (on.bar !== undefined) return periodClick(on.bar);
  if (on.row !== undefined) return writerClick(on.row);
  return state;
}

// A key on the control that had the focus.
function afterKey(state, focus, key) {
  const on = /^Option1_(\d)$/.exec(focus || '');
  if (on) {
    const k = Number(on[1]);
    const step = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1, ' ': 0 }[key];
    return step === undefined ? state : periodClick((k + step + 4) % 4);
  }
  if (focus !== 'List1_0') return state;
  const { row } = state;
  switch (key) {
    case 'Home': return writerClick(0);
    case 'End': return writerClick(writers - 1);
    case 'ArrowUp': return writerClick(Math.max(0, row - 1));
    case 'ArrowDown': return writerClick(row < 0 ? 1 : Math.min(writers - 1, row + 1));
    case ' ': return row < 0 ? writerClick(0) : state;
    // Page Up and Down go by the rows in sight; Firefox moves the choice
    // with Left and Right too, Chromium does not.
    case 'PageUp': case 'PageDown': case 'ArrowLeft': case 'ArrowRight': return null;
    default: return /^[А-Я]$/.test(key) ? null : state;
  }
}

// Where the model and the page differ, or ''.
function unlike(model, seen) {
  if (seen.checked !== model.period || seen.row !== model.row)
    return `the model has period ${model.period} and row ${model.row}, the page ${seen.checked} and ${seen.row}`;
  const text = model.period < 0 ? taskText : reportText(model.period);
  if (seen.text !== text) return `the model has the report of period ${model.period}, the page another text`;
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

    // What each press of the mouse landed on, as the browser delivered it
    // (a list that has just scrolled may still be hit where its rows were):
    // a bar, a writer's row, or nothing to choose. A row cut by the list's
    // edge is unsure: the press scrolls it whole, and a double click's second
    // press may land on the next. So is a point on the scroll bar, which
    // Firefox finds in the row beside it.
    await page.evaluate(() => {
      window.presses = [];
      window.addEventListener('mousedown', (event) => {
        const bar = event.target.closest && event.target.closest('[id^="Option1_"][id$="_bar"]');
        const option = event.target.closest && event.target.closest('option');
        if (bar) {
          window.presses.push({ bar: Number(bar.id.slice(8, 9)) });
        } else if (option && option.parentElement.id === 'List1_0') {
          const list = option.parentElement;
          const box = list.getBoundingClientRect();
          const top = box.top + list.clientTop;
          const row = option.getBoundingClientRect();
          const whole = row.top >= top - 0.5 && row.bottom <= top + list.clientHeight + 0.5;
          const inside = event.clientX < box.left + list.clientLeft + list.clientWidth;
          window.presses.push(whole && inside ? { row: option.index } : { unsure: true });
        } else {
          window.presses.push({});
        }
      }, true);
    });
    const pressed = () => page.evaluate(() => window.presses.splice(0));

    // One event a user makes, described for the failure's message, and what
    // it makes of the model's state (null: the model does not know).
    async function act(state, focus) {
      const kind = next();
      if (kind < 0.2) {
        const at = inside(pick(boxes.bars));
        const b = button();
        await page.mouse.click(at.x, at.y, { button: b });
        return [`${b} click on the periods at ${at.x.toFixed(0)},${at.y.toFixed(0)}`, afterClick(state, await pressed(), b)];
      }
      if (kind < 0.45) {
        const at = inside(boxes.list);
        const b = button();
        const count = next() < 0.1 ? 2 : 1;
        await page.mouse.click(at.x, at.y, { button: b, count });
        return [`${b} ${count === 2 ? 'double ' : ''}click in the list at ${at.x.toFixed(0)},${at.y.toFixed(0)}`,
          afterClick(state, await pressed(), b)];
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
        await pressed();
        return [`drag ${path.map((p) => `${p.x.toFixed(0)},${p.y.toFixed(0)}`).join(' → ')}`, null];
      }
      if (kind < 0.65) {
        const at = anywhere();
        await page.mouse.click(at.x, at.y);
        return [`click at ${at.x.toFixed(0)},${at.y.toFixed(0)}`, afterClick(state, await pressed(), 'left')];
      }
      if (kind < 0.7) {
        const at = inside(boxes.list);
        const delta = (next() < 0.5 ? -1 : 1) * 120;
        await page.mouse.move(at.x, at.y);
        await page.mouse.wheel({ deltaY: delta });
        return [`wheel ${delta} over the list`, state];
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
      return [`key ${JSON.stringify(key)}`, afterKey(state, focus, key)];
    }

    const before = await memory(page);
    const started = performance.now();
    const last = [];
    let seen = await look(page);
    let model = { period: -1, row: -1 };
    let known = 0;
    for (let event = 1; event <= events; ++event) {
      const [what, expected] = await act(model, seen.focus);
      last.push(`${event}: ${what}`);
      if (last.length > 6) last.shift();
      seen = await look(page);
      if (event >= trace)
        console.log(`${last.at(-1)} → checked ${seen.checked}, row ${seen.row}, focus ${seen.focus}`);
      const wrong = mismatch(seen) || (expected ? unlike(expected, seen) : '');
      if (expected) known += 1;
      model = { period: seen.checked, row: seen.row };
      if (wrong)
        assert.fail(`${name}, seed ${seed}, event ${event}: ${wrong} (the focus on ${seen.focus || 'nothing'})\n  ${last.join('\n  ')}\n` +
                    `  replay: MORVALEN_SOAK_SEED=${seed} MORVALEN_SOAK_EVENTS=${event}`);
    }
    const seconds = (performance.now() - started) / 1000;
    const after = await memory(page);
    const size = (bytes) => (bytes === null ? 'not told' : `${(bytes / 1048576).toFixed(2)} MB`);
    console.log(`${name}: seed ${seed}, ${events} events in ${seconds.toFixed(1)} s, no mismatch, ` +
                `${known} of them held to the model's state; ` +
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
