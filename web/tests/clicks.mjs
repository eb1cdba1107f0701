// The page driven as a user drives it: mouse clicks and keys on the real
// page controls, checked against the typed texts and the desktop's cases
// (tests/test_window_input.cpp). Each browser's test file runs them.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  clickPeriod, clickWriter, closeBrowser, lastRowOf, look, openPage, periodOf, pressLetter,
  reportText, rowPoint, settle, shown, taskText, typed,
} from './harness.mjs';

const nothing = -1;

let browser;

// `launch` starts the browser; `name` says which in each test's name;
// `known` maps a case's name to why that browser still fails it.
export function clickTests(launch, name, known = {}) {
  before(async () => { browser = await launch(); });
  after(() => closeBrowser(browser));

  async function fresh() {
    const opened = await openPage(browser);
    return opened.page;
  }

  // The state a user sees after choosing `period` with `row` selected.
  async function verifyShows(page, period, row) {
    const seen = await look(page);
    assert.equal(seen.checked, period, 'checked period');
    assert.equal(seen.row, row, 'chosen writer');
    const expected = period === nothing ? taskText : reportText(period);
    assert.equal(seen.text, expected, 'the report as written, CR LF included');
    assert.equal(seen.shownText, expected.replaceAll('\r\n', '\n'), 'the report as shown');
    assert.equal(seen.clickSource, 0, 'ClickSource');
    if (row >= 0) assert.equal(seen.rowInSight, true, 'the chosen writer is in sight');
  }

  describe(`${name}: texts`, () => {
    test('every text of the page is the typed one', async () => {
      const page = await fresh();
      const texts = await page.evaluate(() => ({
        label0: document.getElementById('Label1_0').textContent,
        label1: document.getElementById('Label1_1').textContent,
        frame: document.querySelector('#Frame1 legend').textContent,
        titles: [0, 1, 2, 3].map((k) => document.getElementById(`Option1_${k}_caption`).textContent),
        names: [...document.getElementById('List1_0').options].map((o) => o.text),
        codes: [...document.getElementById('List1_1').options].map((o) => o.text),
      }));
      assert.equal(texts.label0, typed.captions['Label1(0)']);
      assert.equal(texts.label1, typed.captions['Label1(1)']);
      assert.equal(texts.frame, typed.captions.Frame1);
      assert.deepEqual(texts.titles, typed.titles);
      assert.deepEqual(texts.names, typed.writers.map((w) => w.name));
      assert.deepEqual(texts.codes, typed.writers.map((w) => String(w.period)));
      await page.close();
    });

    test('at start: the task text, nothing chosen, the focus in the report at its start', async () => {
      const page = await fresh();
      await verifyShows(page, nothing, nothing);
      const start = await page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        return { focus: document.activeElement.id, caret: report.selectionStart, top: report.scrollTop };
      });
      assert.deepEqual(start, { focus: 'Text1_0', caret: 0, top: 0 });
      await page.close();
    });
  });

  describe(`${name}: period clicks`, () => {
    const places = [['on the circle', 6], ['on the caption', 120], ['near the right end', 410]];
    for (let period = 0; period < 4; ++period) {
      for (const [place, x] of places) {
        test(`period ${period}, ${place}, first click`, async () => {
          const page = await fresh();
          await clickPeriod(page, period, x);
          await verifyShows(page, period, lastRowOf(period));
          assert.equal(await shown(page), 1, 'one click, one report shown');
          await page.close();
        });
      }
      // Row 0 is of period 1, row 1 of period 2; rows 20, 7, 6 and 4 are not
      // their periods' last writers.
      const other = period === 1 ? 1 : 0;
      const own = [6, 20, 7, 4][period];
      test(`period ${period}, after a writer of another period, then again on the checked one`, async () => {
        const page = await fresh();
        await clickWriter(page, other);
        await page.evaluate(() => { document.getElementById('List1_0').scrollTop = 0; });
        await clickPeriod(page, period, 200);
        await verifyShows(page, period, lastRowOf(period));
        await clickWriter(page, own);
        await verifyShows(page, period, own);
        await page.evaluate(() => { document.getElementById('List1_0').scrollTop = 0; });
        await clickPeriod(page, period, 200);
        await verifyShows(page, period, lastRowOf(period));
        await page.close();
      });
    }
  });

  describe(`${name}: writer clicks`, () => {
    for (let row = 0; row < 52; ++row) {
      test(`row ${row}: first click, then with another period shown`, async () => {
        const page = await fresh();
        await clickWriter(page, row);
        await verifyShows(page, periodOf(row), row);
        await clickPeriod(page, (periodOf(row) + 1) % 4);
        await clickWriter(page, row);
        await verifyShows(page, periodOf(row), row);
        await page.close();
      });
    }
  });

  describe(`${name}: clicks on the chosen writer`, () => {
    const cases = [
      ['click on the writer a period click chose', 'period 3', 'click', 1],
      ['click on the writer clicked before', 'writer 20', 'click', 1],
      ['Ctrl+click on the chosen writer', 'writer 20', 'ctrl-click', 1],
      ['double click on a new writer: one click', 'period 3', 'double-click', 1],
      ['Up on the first row changes nothing', 'writer 0', 'Up', 0],
      ['Home on the first row changes nothing', 'writer 0', 'Home', 0],
    ];
    for (const [name, beforeAction, action, writes] of cases) {
      test(name, async () => {
        const page = await fresh();
        const number = Number(beforeAction.split(' ')[1]);
        let row = number;
        if (beforeAction.startsWith('period')) {
          await clickPeriod(page, number);
          row = lastRowOf(number);
        } else {
          await clickWriter(page, number);
        }
        await page.focus('#List1_0');
        if (action === 'double-click') row = 20;  // of period 1, not the chosen one
        const point = await rowPoint(page, row);
        const before = await shown(page);
        if (action === 'click') await page.mouse.click(point.x, point.y);
        if (action === 'ctrl-click') {
          await page.keyboard.down('Control');
          await page.mouse.click(point.x, point.y);
          await page.keyboard.up('Control');
        }
        if (action === 'double-click') await page.mouse.click(point.x, point.y, { count: 2 });
        if (action === 'Up') await page.keyboard.press('ArrowUp');
        if (action === 'Home') await page.keyboard.press('Home');
        assert.equal(await shown(page) - before, writes, 'reports shown');
        await verifyShows(page, periodOf(row), row);
        await page.close();
      });
    }

    for (const action of ['Ctrl+click', 'Ctrl+Space']) {
      test(`${action} on the chosen row leaves it chosen`, async () => {
        const page = await fresh();
        await clickWriter(page, 51);
        await page.focus('#List1_0');
        await page.keyboard.down('Control');
        if (action === 'Ctrl+click') await clickWriter(page, 51);
        else await page.keyboard.press(' ');
        await page.keyboard.up('Control');
        await verifyShows(page, 2, 51);
        await page.close();
      });
    }
  });

  // Tab from the report to the list: the periods are one stop.
  async function tabIntoList(page) {
    for (let presses = 0; presses < 8; ++presses) {
      if (await page.evaluate(() => document.activeElement.id === 'List1_0')) return;
      await page.keyboard.press('Tab');
    }
    assert.fail('Tab never reached the list');
  }

  describe(`${name}: keys in the list`, () => {
    const cases = [
      ['Down', 20, 'ArrowDown', 21],
      ['Up', 20, 'ArrowUp', 19],
      ['Up at the top stays', 0, 'ArrowUp', 0],
      ['Home', 20, 'Home', 0],
      ['End', 20, 'End', 51],
      ['Page Down', 0, 'PageDown', -1],
      ['Page Up', 51, 'PageUp', -1],
      ['first letter Х', 0, 'Х', 49],
      ['first letter Ч', 0, 'Ч', 51],
      ['first letter Д', 0, 'Д', 10],
      ['first letter again moves on', 10, 'Д', 11],
      ['nothing chosen, Home', nothing, 'Home', 0],
      ['nothing chosen, Up', nothing, 'ArrowUp', 0],
      ['nothing chosen, Down', nothing, 'ArrowDown', 1],
      ['nothing chosen, End', nothing, 'End', 51],
      ['nothing chosen, first letter', nothing, 'Ч', 51],
      ['nothing chosen, Space', nothing, ' ', 0],
    ];
    for (const [name, startRow, key, expected] of cases) {
      test(name, async () => {
        const page = await fresh();
        if (startRow === nothing) {
          await tabIntoList(page);
        } else {
          await clickWriter(page, startRow);
          await page.focus('#List1_0');
        }
        if (key.length === 1 && key !== ' ') await pressLetter(page, key);
        else await page.keyboard.press(key);
        await settle(page);
        const { row } = await look(page);
        if (expected >= 0) assert.equal(row, expected);
        else assert.ok(row >= 0 && row !== startRow, `row ${row} after ${key} from ${startRow}`);
        await verifyShows(page, periodOf(row), row);
        await page.close();
      });
    }

    test('tabbing into the list chooses nothing; Space then chooses the first row', async () => {
      const page = await fresh();
      await tabIntoList(page);
      await verifyShows(page, nothing, nothing);
      await page.keyboard.press(' ');
      await verifyShows(page, periodOf(0), 0);
      await page.close();
    });

    test('Space on the chosen row changes nothing', async () => {
      const page = await fresh();
      await clickWriter(page, 20);
      await page.focus('#List1_0');
      const before = await shown(page);
      await page.keyboard.press(' ');
      assert.equal(await shown(page), before);
      await verifyShows(page, 1, 20);
      await page.close();
    });
  });

  describe(`${name}: keys on the periods`, () => {
    const cases = [
      ['Space on an unchecked period', nothing, 2, ' ', 2],
      ['Space on the checked period', 1, 1, ' ', 1],
      ['Down from the checked period', 1, 1, 'ArrowDown', 2],
      ['Up from the checked period', 3, 3, 'ArrowUp', 2],
      ['Right from the checked period', 0, 0, 'ArrowRight', 1],
      ['Left from the checked period', 2, 2, 'ArrowLeft', 1],
    ];
    for (const [name, checkedBefore, focused, key, expected] of cases) {
      test(name, async () => {
        const page = await fresh();
        if (checkedBefore !== nothing) {
          await clickPeriod(page, checkedBefore);
          await clickWriter(page, 0);  // a writer who is nobody's last, so the key's choice shows
          await clickPeriod(page, checkedBefore);
          await clickWriter(page, checkedBefore === 1 ? 20 : checkedBefore === 3 ? 4 : checkedBefore === 2 ? 7 : 6);
        }
        await page.focus(`#Option1_${focused}`);
        const before = await shown(page);
        await page.keyboard.press(key);
        await verifyShows(page, expected, lastRowOf(expected));
        assert.equal(await shown(page) - before, 1, 'one key, one report shown');
        await page.close();
      });
    }

    test('the arrows stop at the first and the last period', async () => {
      const page = await fresh();
      for (const [period, key] of [[0, 'ArrowUp'], [3, 'ArrowDown']]) {
        await clickPeriod(page, period);
        await page.focus(`#Option1_${period}`);
        const before = await shown(page);
        await page.keyboard.press(key);
        assert.equal(await shown(page), before);
        await verifyShows(page, period, lastRowOf(period));
        assert.equal(await page.evaluate(() => document.activeElement.id), `Option1_${period}`);
      }
      await page.close();
    });

    test('with no period checked the arrows move the focus only', async () => {
      const page = await fresh();
      await page.focus('#Option1_1');
      await page.keyboard.press('ArrowDown');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'Option1_2');
      await verifyShows(page, nothing, nothing);
      await page.close();
    });
  });

  describe(`${name}: focus`, () => {
    for (const [name, checked] of [['no period checked: the first takes the focus', nothing],
      ['period 2 checked: it takes the focus', 2]]) {
      test(`Tab order report, periods, list: ${name}`, { todo: known[`Tab order: ${name}`] }, async () => {
        const page = await fresh();
        if (checked !== nothing) {
          await clickPeriod(page, checked);
          await page.focus('#Text1_0');
        }
        const stop = `Option1_${Math.max(checked, 0)}`;
        const focus = () => page.evaluate(() => document.activeElement.id);
        assert.equal(await focus(), 'Text1_0');
        await page.keyboard.press('Tab');
        assert.equal(await focus(), stop);
        await page.keyboard.press('Tab');
        assert.equal(await focus(), 'List1_0');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        assert.equal(await focus(), stop);
        await page.keyboard.press('Tab');
        assert.equal(await focus(), 'Text1_0');
        await page.keyboard.up('Shift');
        if (checked === nothing) await verifyShows(page, nothing, nothing);
        await page.close();
      });
    }

    test('the report cannot be typed into, but can be selected and scrolled', async () => {
      const page = await fresh();
      await clickPeriod(page, 0);
      await page.focus('#Text1_0');
      const before = await look(page);
      await page.keyboard.type('abc');
      await pressLetter(page, 'Я');
      for (const key of ['Backspace', 'Delete', 'Enter']) await page.keyboard.press(key);
      for (const key of ['v', 'x']) {
        await page.keyboard.down('Control');
        await page.keyboard.press(key);
        await page.keyboard.up('Control');
      }
      const after = await look(page);
      assert.equal(after.text, before.text);
      assert.equal(after.shownText, before.shownText);

      await page.keyboard.down('Control');
      await page.keyboard.press('a');
      await page.keyboard.up('Control');
      const selected = await page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        return report.value.slice(report.selectionStart, report.selectionEnd);
      });
      assert.equal(selected, after.shownText);

      await page.keyboard.down('Control');
      await page.keyboard.press('Home');
      await page.keyboard.up('Control');
      await page.keyboard.press('PageDown');
      await settle(page);
      const scroll = await page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        return { top: report.scrollTop, room: report.scrollHeight - report.clientHeight };
      });
      assert.ok(scroll.room > 0, 'the report is taller than its box');
      assert.ok(scroll.top > 0, 'Page Down scrolled it');
      await page.close();
    });
  });
}
