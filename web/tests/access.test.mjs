// The page for every screen and every person, in Debian's Chromium: no
// finding of axe-core, zoom that enlarges, a column of its own on upright
// screens, text spacing, print, colours and focus, and short announcements.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  clickPeriod, clickWriter, closeBrowser, lastRowOf, launchChromium, openPage, reportText, settle, typed, zoomTo,
} from './harness.mjs';
import { contrastOf, cutTexts, ratio } from './looks.mjs';

const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

let browser;
before(async () => { browser = await launchChromium(); });
after(() => closeBrowser(browser));

// The report box's text size on the screen, in screen pixels.
const textOnScreen = (page) => page.evaluate(() =>
  parseFloat(getComputedStyle(document.getElementById('Text1_0')).fontSize) * window.devicePixelRatio);

// No more than a pixel of a further row shows, as the list's inner height is
// whole pixels and its rows need not be.
const wholeRows = (rows, rowHeight) => Math.abs(rows - Math.round(rows)) * rowHeight < 1;

const sideways = (page) => page.evaluate(() =>
  document.documentElement.scrollWidth - document.documentElement.clientWidth);

describe('conformance', () => {
  const sizes = [
    { width: 1280, height: 720, mobile: false },
    { width: 360, height: 640, mobile: true, touch: true },
    { width: 768, height: 1024, mobile: true },
    { width: 640, height: 360, mobile: true, touch: true },
    { width: 1280, height: 720, mobile: false, zoomed: 200 },
    { width: 1280, height: 720, mobile: false, zoom: 200 },
  ];
  for (const size of sizes) {
    const at = `${size.width} x ${size.height}${size.zoomed ? ` zoomed to ${size.zoomed} %` : ''}` +
      `${size.zoom ? ` opened at ${size.zoom} %` : ''}`;
    test(`axe-core finds nothing at ${at}: at start, after a period, after a writer`, async () => {
      const { page } = await openPage(browser, size);
      if (size.zoomed) await zoomTo(page, size.width, size.height, size.zoomed);
      await page.evaluate(axeSource);
      const steps = [['at start', () => {}], ['after a period click', () => clickPeriod(page, 1)],
        ['after a writer click', () => clickWriter(page, 3)]];
      for (const [step, act] of steps) {
        await act();
        await settle(page);
        const found = await page.evaluate(async () => {
          const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
          });
          return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        });
        assert.deepEqual(found, [], step);
      }
      await page.close();
    });
  }

  test('Tab goes in document order, as on the desktop: report, periods, list; a main landmark and a heading', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    const structure = await page.evaluate(() => ({
      positive: [...document.querySelectorAll('[tabindex]')].filter((e) => e.tabIndex > 0).map((e) => e.id),
      main: document.querySelectorAll('main').length,
      heading: [...document.querySelectorAll('h1')].map((h) => h.textContent),
      listName: document.getElementById(document.getElementById('List1_0').getAttribute('aria-labelledby')).textContent,
      label: document.getElementById('Label1_1').textContent,
    }));
    assert.deepEqual(structure.positive, []);
    assert.equal(structure.main, 1);
    assert.deepEqual(structure.heading, [typed.captions['Label1(0)']]);
    assert.equal(structure.listName, structure.label, 'the list is named by its visible label');
    const order = [];
    for (let i = 0; i < 3; ++i) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['Text1_0', 'Option1_0', 'List1_0']);
    await page.close();
  });
});

describe('zoom and reflow', () => {
  test('200 % on 1280 x 720 doubles the text, 400 % reflows into one column four times as large', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    const at100 = await textOnScreen(page);
    for (const percent of [200, 400]) {
      await zoomTo(page, 1280, 720, percent);
      const text = await textOnScreen(page);
      assert.ok(Math.abs(text / at100 - percent / 100) < 0.02, `${percent} %: ${at100} -> ${text} screen px`);
      assert.equal(await sideways(page), 0, `${percent} %: no sideways scrolling`);
      assert.deepEqual(await cutTexts(page), [], `${percent} %: no text cut`);
      const column = await page.evaluate(() => {
        const at = (id) => document.getElementById(id).getBoundingClientRect();
        const ids = ['Label1_0', 'Frame1', 'Label1_1', 'List1_0', 'Text1_0'];
        return ids.every((id, k) => k === 0 || at(id).top >= at(ids[k - 1]).bottom - 0.5);
      });
      assert.equal(column, true, `${percent} %: one column, top to bottom`);
    }
    await zoomTo(page, 1280, 720, 100);
    assert.equal(await textOnScreen(page), at100, 'back at 100 %, the designed look');
    await page.close();
  });

  test('200 %: a period clicked or stepped to scrolls the list to its writer, not the page', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    await zoomTo(page, 1280, 720, 200);
    const where = () => page.evaluate(() => {
      const list = document.getElementById('List1_0');
      const row = list.options[list.selectedIndex].getBoundingClientRect();
      const top = list.getBoundingClientRect().top + list.clientTop;
      return {
        page: window.scrollY,
        rowSeen: row.top >= top - 0.5 && row.bottom <= top + list.clientHeight + 0.5,
        focus: document.activeElement.id,
      };
    });
    await clickPeriod(page, 1);
    await settle(page);
    assert.deepEqual(await where(), { page: 0, rowSeen: true, focus: 'Option1_1' }, 'clicked');
    await page.keyboard.press('ArrowDown');
    await settle(page);
    assert.deepEqual(await where(), { page: 0, rowSeen: true, focus: 'Option1_2' }, 'stepped to with an arrow');
    await page.close();
  });

  test('WCAG text spacing cuts no caption, on the designed form and in the column', async () => {
    for (const size of [{ width: 1280, height: 720 }, { width: 461, height: 351 }, { width: 360, height: 640, mobile: true }]) {
      const { page } = await openPage(browser, size);
      // As a reader's own style sheet would, past the page's policy.
      await page.setBypassCSP(true);
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
      await page.addStyleTag({
        content: '* { line-height: 1.5 !important; letter-spacing: .12em !important; word-spacing: .16em !important }',
      });
      await clickPeriod(page, 1);
      await settle(page);
      assert.deepEqual(await cutTexts(page), [], `${size.width} x ${size.height}`);
      await page.close();
    }
  });
});

describe('phones and tablets, upright and on their side', () => {
  // What a screen in the column must give: text of 16 CSS px and more,
  // bars of 24 px, the height used, whole rows, seven report lines, no
  // sideways scrolling, no caption cut; the last writer can be brought under
  // the finger and the report read to its end.
  async function checkColumn(page, at) {
    const seen = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const list = document.getElementById('List1_0');
      const report = document.getElementById('Text1_0');
      const size = (id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize);
      return {
        text: Math.min(size('Text1_0'), size('List1_0'), size('Option1_0_caption')),
        bars: Math.min(...[0, 1, 2, 3].map((k) => box(`Option1_${k}_bar`).height)),
        span: (box('Text1_0').bottom - box('Label1_0').top) / window.innerHeight,
        rows: list.clientHeight / list.options[0].getBoundingClientRect().height,
        rowHeight: list.options[0].getBoundingClientRect().height,
        lines: report.clientHeight / parseFloat(getComputedStyle(report).lineHeight),
        wide: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      };
    });
    assert.ok(seen.text >= 16, `${at}: text of ${seen.text} CSS px`);
    assert.ok(seen.bars >= 24, `${at}: bars of ${seen.bars} CSS px`);
    assert.ok(seen.span >= 0.75, `${at}: the controls span ${Math.round(seen.span * 100)} % of the height`);
    assert.ok(Math.round(seen.rows) >= 5 && wholeRows(seen.rows, seen.rowHeight), `${at}: ${seen.rows} rows`);
    assert.ok(seen.lines >= 7, `${at}: ${seen.lines} report lines`);
    assert.equal(seen.wide, 0, `${at}: no sideways scrolling`);
    assert.deepEqual(await cutTexts(page), [], at);
    const ends = await page.evaluate(() => {
      const list = document.getElementById('List1_0');
      const last = list.options[list.options.length - 1];
      last.scrollIntoView({ block: 'nearest' });
      const row = last.getBoundingClientRect();
      const underFinger = document.elementFromPoint(row.left + 20, row.top + row.height / 2) === last;
      const report = document.getElementById('Text1_0');
      report.scrollIntoView({ block: 'nearest' });
      report.scrollTop = report.scrollHeight;
      const box = report.getBoundingClientRect();
      return {
        underFinger,
        reportEnd: report.scrollTop + report.clientHeight >= report.scrollHeight - 1 &&
          box.top >= -0.5 && box.bottom <= window.innerHeight + 0.5,
      };
    });
    assert.deepEqual(ends, { underFinger: true, reportEnd: true }, `${at}: the last writer and the report's end`);
    await page.evaluate(() => {
      window.scrollTo(0, 0);
      document.getElementById('Text1_0').scrollTop = 0;
    });
  }

  // Whether the form is in one column, whole rows, and the chosen writer in
  // the list's sight.
  const listSeen = (page) => page.evaluate(() => {
    const list = document.getElementById('List1_0');
    const rowHeight = list.options[0].getBoundingClientRect().height;
    const box = list.getBoundingClientRect();
    const row = list.options[list.selectedIndex].getBoundingClientRect();
    return {
      column: document.getElementById('Morvalen').classList.contains('column'),
      rows: list.clientHeight / rowHeight,
      rowHeight,
      inSight: row.top >= box.top - 0.5 && row.bottom <= box.bottom + 0.5,
    };
  });

  // A phone has no room for the designed form either way up; a tablet on
  // its side has. Each is turned back and forth, the chosen writer (the
  // period's last) in the list's sight every time.
  const screens = [
    [360, 640, 0, { upright: true, sideways: true }],
    [640, 360, 1, { upright: true, sideways: true }],
    [390, 844, 2, { upright: true, sideways: true }],
    [768, 1024, 3, { upright: true, sideways: false }],
    [768, 1024, 1, { upright: true, sideways: false }],
  ];
  for (const [width, height, period, column] of screens) {
    test(`${width} x ${height}, period ${period}, turned three times: the layout for the room, the writer in sight`, async () => {
      const { page } = await openPage(browser, { width, height, mobile: true });
      await clickPeriod(page, period);
      await settle(page);
      for (let turn = 0; turn <= 3; ++turn) {
        const [w, h] = turn % 2 === 0 ? [width, height] : [height, width];
        const at = `${w} x ${h}, turn ${turn}`;
        if (turn > 0) {
          await page.setViewport({ width: w, height: h, isMobile: true, hasTouch: true });
          await settle(page);
        }
        const seen = await listSeen(page);
        assert.equal(seen.column, column[w < h ? 'upright' : 'sideways'], `${at}: in one column`);
        assert.ok(wholeRows(seen.rows, seen.rowHeight), `${at}: ${seen.rows} rows`);
        assert.equal(seen.inSight, true, `${at}: the chosen writer in sight`);
        if (turn < 2 && seen.column) await checkColumn(page, at);
      }
      await page.close();
    });
  }

  test('whole list rows at every zoom', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    for (const percent of [110, 125, 150, 175, 200, 250, 300, 400]) {
      await zoomTo(page, 1280, 720, percent);
      const [rows, rowHeight] = await page.evaluate(() => {
        const list = document.getElementById('List1_0');
        const rowHeight = list.options[0].getBoundingClientRect().height;
        return [list.clientHeight / rowHeight, rowHeight];
      });
      assert.ok(Math.round(rows) >= 4 && wholeRows(rows, rowHeight), `${percent} %: ${rows} rows of ${rowHeight} px`);
    }
    await page.close();
  });
});

describe('print', () => {
  test('one A4 page, black on white: caption, periods with the checked one marked, the writer, the whole report', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    const folder = mkdtempSync(join(tmpdir(), 'morvalen-print-'));
    // Where the caption starts on the sheet, in points: at the 15 mm margin.
    const captionAt = async (pdf) => {
      writeFileSync(pdf, await page.pdf({ format: 'A4' }));
      const words = execFileSync('pdftotext', ['-bbox', pdf, '-'], { encoding: 'utf8' });
      const first = typed.captions['Label1(0)'].split(' ')[0];
      return Number(new RegExp(`xMin="([\\d.]+)"[^>]*>${first}<`).exec(words)[1]);
    };
    const margin = 15 / 25.4 * 72;
    try {
      const pdf = join(folder, 'page.pdf');
      const before = await captionAt(pdf);
      assert.ok(Math.abs(before - margin) < 1, `before a click, the caption at ${before} pt`);
      await clickPeriod(page, 0);
      await clickWriter(page, 6);
      const after = await captionAt(pdf);
      assert.ok(Math.abs(after - margin) < 1, `after clicks, the caption at ${after} pt`);
      const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
      assert.match(info, /^Pages:\s+1$/m);
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      const lines = text.split('\n').map((line) => line.trim().replace(/\s+/g, ' '));
      assert.ok(lines.includes(typed.captions['Label1(0)']), 'the caption');
      assert.ok(lines.includes(`● ${typed.titles[0]}`), 'the checked period, marked');
      for (const k of [1, 2, 3]) assert.ok(lines.includes(`○ ${typed.titles[k]}`), `period ${k}, unmarked`);
      assert.ok(lines.includes(typed.writers[6].name), 'the chosen writer');
      assert.equal(lines.filter((line) => typed.writers.some((w) => w.name === line)).length,
        typed.reports[0].filter((line) => typed.writers.some((w) => w.name === line)).length + 1,
        'of the list only the chosen writer, and the report\'s writers');
      for (const line of typed.reports[0]) assert.ok(lines.includes(line.trim().replace(/\s+/g, ' ')), `report: ${line}`);
      // Black on white: only greys from the text's edges, nothing coloured.
      execFileSync('pdftoppm', ['-png', '-r', '50', '-singlefile', pdf, join(folder, 'page')]);
      const colours = await page.evaluate(async (png) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, image.width, image.height).data;
        let coloured = 0;
        for (let i = 0; i < data.length; i += 4)
          if (Math.max(data[i], data[i + 1], data[i + 2]) - Math.min(data[i], data[i + 1], data[i + 2]) > 16) coloured += 1;
        return coloured;
      }, readFileSync(join(folder, 'page.png')).toString('base64'));
      assert.equal(colours, 0, 'coloured pixels');
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    await page.close();
  });
});

describe('colours and focus', () => {
  for (const size of [{ width: 461, height: 351 }, { width: 1280, height: 720 }, { width: 360, height: 640, mobile: true }]) {
    test(`the chosen writer reads at 4.5:1 or more at ${size.width} x ${size.height}, focused or not`, async () => {
      const { page } = await openPage(browser, size);
      await clickWriter(page, 5);
      for (const focused of [true, false]) {
        await page.evaluate((f) => document.getElementById(f ? 'List1_0' : 'Text1_0').focus(), focused);
        await settle(page);
        const ratio = await contrastOf(page, '#List1_0 option:checked');
        assert.ok(ratio >= 4.5, `${focused ? 'focused' : 'not focused'}: ${ratio.toFixed(2)}:1`);
      }
      await page.close();
    });
  }

  test('under forced colours the chosen writer is Highlight on HighlightText', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    const session = await page.createCDPSession();
    await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    await clickWriter(page, 5);
    const seen = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.cssText = 'background: Highlight; color: HighlightText';
      document.body.append(probe);
      const system = getComputedStyle(probe);
      const row = getComputedStyle(document.querySelector('#List1_0 option:checked'));
      const seen = { row: [row.backgroundColor, row.color], system: [system.backgroundColor, system.color] };
      probe.remove();
      return seen;
    });
    assert.deepEqual(seen.row, seen.system);
    await session.detach();
    await page.close();
  });

  test('a period with the keyboard focus is ringed along its whole bar, 2 px, 3:1 against what is next to it', async () => {
    for (const size of [{ width: 1280, height: 720 }, { width: 360, height: 640, mobile: true }]) {
      const { page } = await openPage(browser, size);
      await page.keyboard.press('Tab');
      await page.keyboard.press('ArrowDown');
      await settle(page);
      const ring = await page.evaluate(() => {
        const bar = document.getElementById('Option1_1_bar');
        const style = getComputedStyle(bar, '::after');
        return {
          focus: document.activeElement.id,
          width: parseFloat(style.borderTopWidth),
          colour: style.borderTopColor,
          left: style.left, right: style.right, bottom: style.bottom,
          bar: getComputedStyle(bar).backgroundColor,
          frame: getComputedStyle(document.getElementById('Frame1')).backgroundColor,
        };
      });
      assert.equal(ring.focus, 'Option1_1');
      assert.ok(ring.width >= 2, `${ring.width} px`);
      assert.deepEqual([ring.left, ring.right, ring.bottom], ['0px', '0px', '0px'], 'along the whole bar');
      assert.ok(ratio(ring.colour, ring.bar) >= 3, `against the bar: ${ring.colour} on ${ring.bar}`);
      assert.ok(ratio(ring.colour, ring.frame) >= 3, `against the frame: ${ring.colour} on ${ring.frame}`);
      await page.close();
    }
  });
});

describe('announcements', () => {
  test('a new period in one short line; another writer of the same period, nothing', async () => {
    const { page } = await openPage(browser);
    const said = () => page.evaluate(() => [document.getElementById('announcement').textContent]);
    const counts = typed.titles.map((_, k) => typed.writers.filter((w) => w.period === k).length);
    await clickPeriod(page, 2);
    assert.deepEqual(await said(), [`Избран период: ${typed.titles[2]}, ${counts[2]} творци`]);
    assert.ok((await said())[0].length <= 200);
    await page.evaluate(() => {
      window.announced = 0;
      new MutationObserver(() => { window.announced += 1; })
        .observe(document.getElementById('announcement'), { childList: true, subtree: true, characterData: true });
    });
    const other = typed.writers.findIndex((w, row) => w.period === 2 && row !== lastRowOf(2));
    await clickWriter(page, other);
    await settle(page);
    assert.equal(await page.evaluate(() => window.announced), 0, 'another writer of the same period: nothing said');
    const row = typed.writers.findIndex((w) => w.period === 0);
    await clickWriter(page, row);
    assert.deepEqual(await said(), [`Избран период: ${typed.titles[0]}, ${counts[0]} творци`]);
    const report = await page.$eval('#Text1_0', (t) => t.value);
    assert.equal(report, reportText(0).replaceAll('\r\n', '\n'), 'the whole report stays in its box');
    await page.close();
  });
});
