// The page driven as a user drives it: mouse clicks and keys on the real
// page controls, checked against the typed texts and the behaviour table
// (tests/data/behaviour.tsv), which the desktop's tests play too. Each
// browser's test file runs them.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  clickPeriod, clickWriter, closeBrowser, lastRowOf, look, openPage, pageUrl, periodOf, pressLetter,
  readBehaviour, reloadPage, reportText, rowPoint, settle, shown, taskText, typed, zoomTo,
} from './harness.mjs';

const nothing = -1;

let browser;

// `launch` starts the browser; `name` says which in each test's name;
// `cannot` says why a row of the table cannot be played in that browser as
// it is driven here, if it cannot.
export function clickTests(launch, name, cannot = () => undefined) {
  before(async () => { browser = await launch(); });
  after(() => closeBrowser(browser));

  async function fresh(options = {}) {
    const opened = await openPage(browser, options);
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

  // What zoom changes: the layout, the form's box, the report's text in CSS
  // and in screen pixels, the smallest target (a period's bar as much of it
  // as shows, a writer's row), and how far the page scrolls sideways.
  const sized = (page) => page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const list = document.getElementById('List1_0');
    const text = parseFloat(getComputedStyle(document.getElementById('Text1_0')).fontSize);
    const bars = [0, 1, 2, 3].map((k) => {
      const bar = document.getElementById(`Option1_${k}_bar`);
      return bar.getBoundingClientRect().height - (parseFloat(getComputedStyle(bar).clipPath.replace(/^inset\(/, '')) || 0);
    });
    return {
      column: document.getElementById('Morvalen').classList.contains('column'),
      form: [box('Morvalen').width, box('Morvalen').height],
      text,
      onScreen: text * window.devicePixelRatio,
      target: Math.min(...bars, list.options[0].getBoundingClientRect().height),
      sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    };
  });

  describe(`${name}: zoom`, () => {
    test('at 461 x 351 the form is 461 x 351, its text 16 px', async () => {
      const page = await fresh();
      const seen = await sized(page);
      assert.deepEqual({ form: seen.form, text: Math.round(seen.text * 100) / 100 }, { form: [461, 351], text: 16 });
      await page.close();
    });

    // A browser may open the page zoomed: a zoom it remembers for the page,
    // its default zoom, a reload after zooming. Whatever the page opened
    // at, each step up enlarges the text, no target is under 24 CSS pixels
    // once zoomed in, and back at 100 % the page is as a fresh open makes it.
    const cases = [
      ['opened at 100 %, zoomed in', 100, [110, 125, 150, 200, 300]],
      ['opened at 100 %, zoomed out, then in', 100, [90, 100, 110]],
      ['opened at 200 %, zoomed further in', 200, [250, 300, 400]],
      ['opened at 150 %', 150, [200]],
    ];
    for (const [title, opened, steps] of cases) {
      test(`1280 x 720 ${title}, then back at 100 %`, async (t) => {
        if (browser.webkit) {
          t.skip('WebKit\'s driver sets no zoom: webkit.test.mjs zooms with the browser\'s own keys');
          return;
        }
        let page = await fresh({ width: 1280, height: 720 });
        const fresh100 = await sized(page);
        await page.close();
        page = await fresh({ width: 1280, height: 720, zoom: opened });
        let before = await sized(page);
        let percent = opened;
        const targetsFit = (seen, at) => {
          if (at <= 100) return;
          assert.ok(seen.target >= 24, `${at} %: a target of ${seen.target} CSS px`);
          assert.ok(seen.text >= 16, `${at} %: text of ${seen.text} CSS px`);
          assert.equal(seen.sideways, 0, `${at} %: no sideways scrolling`);
        };
        targetsFit(before, opened);
        for (const step of steps) {
          await zoomTo(page, 1280, 720, step);
          const seen = await sized(page);
          targetsFit(seen, step);
          if (step > percent) assert.ok(seen.onScreen > before.onScreen + 0.5,
            `${percent} % -> ${step} %: text of ${before.onScreen} -> ${seen.onScreen} screen px`);
          [before, percent] = [seen, step];
        }
        await zoomTo(page, 1280, 720, 100);
        assert.deepEqual(await sized(page), fresh100, 'back at 100 %, as a fresh open');
        await page.close();
      });
    }
  });

  // A vertical bar along the box's right edge, inside its frame, at rest:
  // the browser's own where it takes room, else the one the page draws; its
  // thumb as far down as the box is scrolled.
  const scrollBar = (page, id) => page.evaluate((id) => {
    const box = document.getElementById(id);
    const style = getComputedStyle(box);
    const frame = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
    const own = box.offsetWidth - box.clientWidth - frame;
    if (own >= 1) return { width: own, thumb: 'the browser\'s' };
    const edge = box.getBoundingClientRect().left + box.clientLeft + box.clientWidth;
    const top = box.getBoundingClientRect().top + box.clientTop;
    const rail = [...document.querySelectorAll('.rail')].find((r) => !r.hidden &&
      Math.abs(r.getBoundingClientRect().right - edge) < 1 && Math.abs(r.getBoundingClientRect().top - top) < 1);
    if (!rail) return { width: 0 };
    const track = rail.getBoundingClientRect();
    const thumb = rail.firstElementChild.getBoundingClientRect();
    const range = box.scrollHeight - box.clientHeight;
    return {
      width: track.width,
      middle: [thumb.left + thumb.width / 2, thumb.top + thumb.height / 2],
      height: Math.abs(track.height - box.clientHeight) < 1 ? 'the box\'s' : track.height,
      thumb: Math.abs((thumb.top - track.top) / (track.height - thumb.height) - box.scrollTop / range) < 0.02 &&
        thumb.height >= track.width - 0.5 ? 'the browser\'s' : [thumb.top - track.top, thumb.height],
    };
  }, id);

  // The colour painted at a point of the viewport, as rgb(...).
  const paintedAt = async (page, [x, y]) => {
    const png = page.browser().webkit ? await page.screenshot() : await page.screenshot({ encoding: 'base64' });
    return page.evaluate(async (png, x, y) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [image.width, image.height];
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const scale = image.width / window.innerWidth;
      const [r, g, b] = context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data;
      return `rgb(${r}, ${g}, ${b})`;
    }, png, x, y);
  };

  describe(`${name}: scroll bars`, () => {
    test('the list and the report show a vertical scroll bar at rest, its thumb where they are scrolled', async () => {
      for (const size of [{ width: 461, height: 351 }, { width: 1280, height: 720 }, { width: 360, height: 640, mobile: true }]) {
        const page = await fresh(size);
        await clickPeriod(page, 2);
        for (const [id, to] of [['List1_0', 0], ['List1_0', 0.5], ['Text1_0', 0.5], ['Text1_0', 1]]) {
          await page.evaluate((id, to) => {
            const box = document.getElementById(id);
            box.scrollIntoView({ block: 'nearest' });
            box.scrollTop = to * (box.scrollHeight - box.clientHeight);
          }, id, to);
          await settle(page);
          await settle(page);
          const bar = await scrollBar(page, id);
          const at = `${size.width} x ${size.height}, ${id} scrolled ${to * 100} %`;
          assert.ok(bar.width >= 12, `${at}: a bar ${bar.width} px wide`);
          assert.equal(bar.thumb, 'the browser\'s', `${at}: the thumb where the box is scrolled`);
          if (bar.middle) assert.equal(await paintedAt(page, bar.middle), 'rgb(128, 128, 128)', `${at}: the thumb painted`);
        }
        await page.close();
      }
    });
  });

  // The core held back until the test lets it start, as on a slow machine:
  // the form shows whole before it, and what the user does meanwhile is told
  // to the form once it has started, not lost.
  describe(`${name}: before the core has started`, () => {
    async function held() {
      const page = await browser.newPage();
      await page.setViewport({ width: 461, height: 351, deviceScaleFactor: 1 });
      await page.evaluateOnNewDocument(() => {
        let core;
        let release;
        const gate = new Promise((done) => { release = done; });
        window.releaseCore = () => release();
        Object.defineProperty(window, 'Morvalen', {
          set(factory) { core = factory; },
          get() { return () => ({ ready: gate.then(() => core().ready) }); },
        });
      });
      await page.goto(pageUrl);
      return page;
    }
    const early = [
      ['nothing', () => {}, nothing, nothing],
      ['a period click', (page) => clickPeriod(page, 2), 2, lastRowOf(2)],
      ['a writer click', (page) => clickWriter(page, 20), periodOf(20), 20],
      ['a period click, then a writer click', async (page) => {
        await clickPeriod(page, 1);
        await clickWriter(page, 6);
      }, periodOf(6), 6],
      ['an arrow key on the periods', async (page) => {
        await page.focus('#Option1_0');
        await page.keyboard.press('ArrowDown');
      }, 1, lastRowOf(1)],
      ['End in the list', async (page) => {
        await page.focus('#List1_0');
        await page.keyboard.press('End');
      }, periodOf(51), 51],
    ];
    for (const [what, act, period, row] of early) {
      test(`${what} before the core has started`, async (t) => {
        // WebKit's driver runs a script in the page only once it has loaded.
        if (browser.webkit) {
          t.skip('the WebDriver of WebKit runs nothing before the page\'s own script');
          return;
        }
        const page = await held();
        await settle(page);
        const before = await page.evaluate(() => ({
          ready: document.documentElement.dataset.ready ?? null,
          form: document.getElementById('Morvalen').checkVisibility({ visibilityProperty: true }),
          titles: [0, 1, 2, 3].map((k) => document.getElementById(`Option1_${k}_caption`).textContent),
          names: [...document.getElementById('List1_0').options].map((o) => o.text),
          report: document.getElementById('Text1_0').value,
        }));
        assert.deepEqual(before, {
          ready: null, form: true, titles: typed.titles, names: typed.writers.map((w) => w.name),
          report: taskText.replaceAll('\r\n', '\n'),
        });
        await act(page);
        await settle(page);
        await page.evaluate(() => window.releaseCore());
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
        await settle(page);
        await verifyShows(page, period, row);
        await page.close();
      });
    }

    // The task text shows before the core has started, and a pupil may
    // read it meanwhile: the start takes the box over as it is.
    test('the caret and the view left in the task text before the core has started stay', async (t) => {
      if (browser.webkit) {
        t.skip('the WebDriver of WebKit runs nothing before the page\'s own script');
        return;
      }
      const page = await held();
      await settle(page);
      const where = () => page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        return { start: report.selectionStart, end: report.selectionEnd, scrollTop: report.scrollTop };
      });
      await page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        report.focus();
        const line = report.value.indexOf('\n', 200) + 1;
        report.setSelectionRange(line, line + 10);
        report.scrollTop = 100;
      });
      await settle(page);
      const left = await where();
      assert.ok(left.start > 0 && left.scrollTop > 0, `the caret and the view moved: ${JSON.stringify(left)}`);
      await page.evaluate(() => window.releaseCore());
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes', { timeout: 10000 });
      await settle(page);
      assert.deepEqual(await where(), left);
      await verifyShows(page, nothing, nothing);
      await page.close();
    });
  });

  describe(`${name}: writer clicks`, () => {
    // Firefox, left a press in the list under its last whole row, went on
    // choosing the row under the pointer with no button held, and said
    // nothing of it.
    test('a press under the last row, released above the list: the choice stays, the pointer moves nothing', async () => {
      // At this size Firefox's rows leave a strip of a pixel under the last.
      const page = await fresh({ width: 470, height: 358 });
      await page.focus('#List1_0');
      await page.keyboard.press('End');
      await settle(page);
      await verifyShows(page, periodOf(51), 51);
      const box = await page.evaluate(() => {
        const list = document.getElementById('List1_0');
        const r = list.getBoundingClientRect();
        const under = (list.options[51].getBoundingClientRect().bottom + r.top + list.clientTop + list.clientHeight) / 2;
        return { x: r.left + 60, y: under, top: r.top, middle: r.top + r.height / 2 };
      });
      await page.mouse.move(box.x, box.y);
      await page.mouse.down();
      await page.mouse.move(box.x, box.top - 40);
      await page.mouse.up();
      await clickPeriod(page, periodOf(51));
      await page.mouse.move(box.x, box.middle);
      await page.mouse.move(box.x, box.middle + 5);
      await page.mouse.wheel({ deltaY: -120 });
      await settle(page);
      // The wheel may scroll the chosen row out of sight.
      const seen = await look(page);
      assert.deepEqual([seen.checked, seen.row, seen.periodIndex, seen.text],
        [periodOf(51), 51, periodOf(51), reportText(periodOf(51))]);
      await page.close();
    });
  });

  // Tab from the report to the list: the periods are one stop.
  async function tabIntoList(page) {
    for (let presses = 0; presses < 8; ++presses) {
      if (await page.evaluate(() => document.activeElement.id === 'List1_0')) return;
      await page.keyboard.press('Tab');
    }
    assert.fail('Tab never reached the list');
  }

  const keys = {
    Down: 'ArrowDown', Up: 'ArrowUp', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home',
    End: 'End', PageDown: 'PageDown', PageUp: 'PageUp', Space: ' ', Tab: 'Tab',
  };

  async function withKey(page, key, action) {
    await page.keyboard.down(key);
    await action();
    await page.keyboard.up(key);
  }

  // One step of the behaviour table (tests/data/behaviour.tsv) done as a
  // user does it.
  async function step(page, text) {
    const words = text.split(' ');
    const number = Number(words.at(-1));
    if (words[0] === 'key') {
      const key = text.slice(4);
      if (key === 'Ctrl+Space') await withKey(page, 'Control', () => page.keyboard.press(' '));
      else if (key === 'Shift+Tab') await withKey(page, 'Shift', () => page.keyboard.press('Tab'));
      else if (keys[key]) await page.keyboard.press(keys[key]);
      else if ([...key].length === 1) await pressLetter(page, key);
      else assert.fail(`no such key: ${text}`);
    } else if (text === 'tab to list') {
      await tabIntoList(page);
    } else if (words[0] === 'focus') {
      await page.focus({ report: '#Text1_0', list: '#List1_0' }[words[1]] || `#Option1_${number}`);
    } else if (words[0] === 'drag') {
      // "drag writer A [to writer B]... [and] [out]": the left button held
      // from A's middle over each B's, released there or beside the list.
      let at = await rowPoint(page, Number(words[2]), 'start');
      await page.mouse.move(at.x, at.y);
      await page.mouse.down();
      for (let k = 3; k + 2 < words.length && words[k] === 'to'; k += 3) {
        at = await page.evaluate((r) => {
          const box = document.getElementById('List1_0').options[r].getBoundingClientRect();
          return { x: box.left + Math.min(box.width / 2, 60), y: box.top + box.height / 2 };
        }, Number(words[k + 2]));
        await page.mouse.move(at.x, at.y);
      }
      if (words.at(-1) === 'out') {
        const right = await page.evaluate(() => document.getElementById('List1_0').getBoundingClientRect().right);
        at = { x: right + 40, y: at.y };
        await page.mouse.move(at.x, at.y);
      }
      await page.mouse.up();
    } else if (words[0] === 'tap') {
      const point = words[1] === 'period'
        ? await page.evaluate((k) => {
          const bar = document.getElementById(`Option1_${k}_bar`).getBoundingClientRect();
          return { x: bar.left + bar.width / 2, y: bar.top + bar.height / 2 };
        }, number)
        : await rowPoint(page, number);
      await page.touchscreen.tap(point.x, point.y);
    } else if (words.includes('period')) {
      // "... period N [at X]": X designed pixels across the bar.
      const button = ['right', 'middle'].includes(words[0]) ? words[0] : 'left';
      const at = words.indexOf('at');
      const period = Number(words[words.indexOf('period') + 1]);
      await clickPeriod(page, period, at < 0 ? null : Number(words[at + 1]), { button });
    } else if (words.includes('writer')) {
      const button = ['right', 'middle'].includes(words[0]) ? words[0] : 'left';
      const count = words.includes('double') ? 2 : 1;
      const point = await rowPoint(page, number);
      const click = () => page.mouse.click(point.x, point.y, { button, count });
      if (words[0] === 'ctrl') await withKey(page, 'Control', click);
      else await click();
    } else {
      assert.fail(`no such step: ${text}`);
    }
    await settle(page);
  }

  const focusNames = { Text1_0: 'report', List1_0: 'list' };
  // The table runs in one page, and in one more with a touch screen for the
  // rows with taps. A row whose steps start with a click starts from the
  // state that click makes, whatever the rows before it left; any other row
  // starts from the fresh form, which a reload of that page gives. So does a
  // row that types a letter: a browser takes the letters typed within a
  // second as one word to find, the last row's letter included.
  const startsWithClick = /^(click|double click|ctrl click) (period|writer) \d+/;
  const typesLetter = (row) => row.action.split('; ').some((step) => /^key \S$/u.test(step));
  const startsAnew = (row) => !startsWithClick.test(row.before) || typesLetter(row);
  describe(`${name}: the behaviour table`, () => {
    const pages = new Map();
    after(async () => { for (const page of pages.values()) await page.close(); });
    async function pageFor(row) {
      const touch = `${row.before} ${row.action}`.includes('tap ');
      const page = pages.get(touch);
      if (!page) {
        pages.set(touch, await fresh({ touch }));
        return pages.get(touch);
      }
      // A page behind another gets no animation frames.
      await page.bringToFront();
      if (startsAnew(row)) await reloadPage(page);
      return page;
    }

    for (const row of readBehaviour('page')) {
      test(row.case, { skip: cannot(row) }, async () => {
        const page = await pageFor(row);
        try {
          await play(page, row);
        } catch (error) {
          // What the failed row left (a button held, say) is no start for
          // the next one.
          pages.delete(`${row.before} ${row.action}`.includes('tap '));
          await page.close();
          throw error;
        }
      });
    }
  });

  async function play(page, row) {
    if (startsAnew(row)) assert.equal((await look(page)).focus, 'Text1_0');
    if (row.before !== '-') for (const text of row.before.split('; ')) await step(page, text);
    const rowBefore = (await look(page)).row;
    const before = await shown(page);
    for (const text of row.action.split('; ')) await step(page, text);
    const reports = await shown(page) - before;

    const seen = await look(page);
    let period = nothing;
    if (row.period === 'writer') {
      assert.ok(seen.row >= 0, 'a writer is chosen');
      period = periodOf(seen.row);
    } else if (row.period !== '-') {
      period = Number(row.period);
    }
    let expectedRow = nothing;
    if (row.row === 'last') expectedRow = lastRowOf(period);
    else if (row.row === 'moved') {
      assert.ok(seen.row >= 0 && seen.row !== rowBefore, `the choice moved from ${rowBefore}`);
      expectedRow = seen.row;
    } else if (row.row !== '-') expectedRow = Number(row.row);
    await verifyShows(page, period, expectedRow);
    assert.equal(reports, Number(row.reports), 'reports shown');
    if (row.focus !== '*') {
      const focus = focusNames[seen.focus] || (/^Option1_(\d)$/.exec(seen.focus || '') || [])[1];
      const named = focus === undefined ? 'outside' : /^\d$/.test(focus) ? `period ${focus}` : focus;
      assert.equal(named, row.focus, 'the focus');
    }
  }

  describe(`${name}: the report`, () => {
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

    // A browser keeps a box's scroll when its text changes: a new report
    // would appear scrolled down as far as the last one was, its title out
    // of sight. Each click, from the last report scrolled to its end, of
    // another period (0) or of the same (2).
    const newReports = [
      ['a period click', (page) => clickPeriod(page, 0)],
      ['a click on the checked period', (page) => clickPeriod(page, 2)],
      ['a writer click', (page) => clickWriter(page, 0)],
      ['an arrow key on the periods', async (page) => {
        await page.focus('#Option1_2');
        await page.keyboard.press('ArrowDown');
      }],
    ];
    for (const [what, click] of newReports) {
      test(`the report after ${what} starts at its top`, async () => {
        const page = await fresh();
        await clickPeriod(page, 2);
        await settle(page);
        const scrolled = await page.evaluate(() => {
          const report = document.getElementById('Text1_0');
          report.scrollTop = report.scrollHeight;
          return report.scrollTop;
        });
        assert.ok(scrolled > 0, 'the report scrolls');
        await click(page);
        await settle(page);
        const top = await page.evaluate(() => document.getElementById('Text1_0').scrollTop);
        assert.equal(top, 0, `the report's scroll after ${what}`);
        await page.close();
      });
    }

    // Chromium moved no caret in a read-only box: Down read no next line.
    test('the caret keys walk the report line by line, and it stays read-only', async () => {
      const page = await fresh();
      await clickPeriod(page, 2);
      await page.focus('#Text1_0');
      const caret = () => page.evaluate(() => {
        const report = document.getElementById('Text1_0');
        return { at: report.selectionStart, readOnly: report.readOnly };
      });
      await withKey(page, 'Control', () => page.keyboard.press('Home'));
      await settle(page);
      const walked = [await caret()];
      for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'End', 'ArrowUp']) {
        await page.keyboard.press(key);
        await settle(page);
        walked.push(await caret());
      }
      const at = walked.map((step) => step.at);
      assert.ok(walked.every((step) => step.readOnly), `read-only after every key: ${JSON.stringify(walked)}`);
      assert.ok(at[0] === 0 && at[1] > at[0] && at[2] > at[1] && at[3] > at[2], `Down moves a line on: ${at}`);
      assert.ok(at[4] > at[3] && at[5] < at[4], `End and Up move too: ${at}`);
      const text = (await look(page)).shownText;
      assert.equal(text[at[3] - 1], '\n', `three lines down from the top is a line's start: ${at}`);
      // A letter right after a caret key, before the page has locked the
      // box again, is not typed either.
      await page.keyboard.press('ArrowUp');
      await page.keyboard.type('x');
      assert.equal((await look(page)).shownText, text);
      await page.close();
    });
  });
}
