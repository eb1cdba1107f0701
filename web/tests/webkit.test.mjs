// WebKitGTK, the engine of every iPad and iPhone browser: the desktop's click
// and key cases, and the designed look where WebKit draws it differently
// from Chromium: every caption whole, and the chosen writer readable.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clickTests } from './clicks.mjs';
import { clickWriter, closeBrowser, openPage, settle } from './harness.mjs';
import { inPageContrast, inPageCutTexts } from './looks.mjs';
import { launchWebKit } from './webkit.mjs';

// WebKit's driver has no touch input, and the browser it drives has no bars
// of its own: at the page's end Tab goes round to its start, which a browser
// with bars takes to them. The page lets Tab go in both.
clickTests(launchWebKit, 'WebKit', (row) => {
  const steps = `${row.before} ${row.action}`;
  if (steps.includes('tap ')) return 'WebKitGTK\'s WebDriver server has no touch input';
  if (row.focus === 'outside')
    return 'WebKitGTK\'s MiniBrowser has no bars to take the focus at the page\'s end: it goes round';
  return undefined;
});

describe('WebKit: the look', () => {
  let browser;
  before(async () => { browser = await launchWebKit(); });
  after(() => closeBrowser(browser));

  test('every caption whole on the designed form, at the sizes where it was cut', async () => {
    for (const [width, height] of [[461, 351], [1280, 720], [1024, 768], [600, 457]]) {
      const { page } = await openPage(browser, { width, height });
      const seen = await page.evaluate(() => document.getElementById('Morvalen').classList.contains('column'));
      assert.equal(seen, false, `${width} x ${height}: the designed form`);
      assert.deepEqual(await page.evaluate(inPageCutTexts), [], `${width} x ${height}`);
    }
  });

  // WebKit lays a list's rows out without their padding.
  test('writer rows of 24 px or more in the column', async () => {
    const { page } = await openPage(browser, { width: 360, height: 640 });
    const seen = await page.evaluate(() => ({
      column: document.getElementById('Morvalen').classList.contains('column'),
      row: document.getElementById('List1_0').options[0].getBoundingClientRect().height,
    }));
    assert.deepEqual({ column: seen.column, tall: seen.row >= 24 }, { column: true, tall: true }, `rows of ${seen.row} px`);
  });

  // Reloaded zoomed in, the list was measured before its layout was done,
  // and kept two rows of the height it had.
  test('the list keeps its size through a reload at every zoom', async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    const list = () => page.evaluate(() => {
      const box = document.getElementById('List1_0');
      return Math.round(box.clientHeight / box.options[0].getBoundingClientRect().height);
    });
    try {
      for (let step = 1; step <= 5; ++step) {
        await page.browserKey('ctrl+plus');
        const before = await list();
        await page.evaluate(() => { window.notReloaded = true; });
        await page.browserKey('ctrl+r');
        await page.waitForFunction(() => !window.notReloaded && document.documentElement.dataset.ready === 'yes');
        await settle(page);
        assert.equal(await list(), before, `${step} steps of Ctrl+Plus: rows in sight before and after the reload`);
        assert.ok(before >= 4, `${step} steps: ${before} rows`);
      }
    } finally {
      await page.browserKey('ctrl+0');
    }
  });

  // WebKit paints a chosen row in its theme's grey, whatever the style says;
  // the page's frame in the row's blue marks it.
  test('the chosen writer reads at 4.5:1 or more, and its frame stands out at 3:1', async () => {
    for (const [width, height] of [[1280, 720], [461, 351], [360, 640]]) {
      const { page } = await openPage(browser, { width, height });
      await clickWriter(page, 5);
      await settle(page);
      const png = await page.screenshot();
      // The name inside the frame; a line of the frame, clear of its
      // corners and of the scroll bar; the list around.
      const boxes = await page.evaluate(() => {
        const list = document.getElementById('List1_0');
        const row = list.options[list.selectedIndex].getBoundingClientRect();
        const box = list.getBoundingClientRect();
        return {
          row: { left: row.left + 4, top: row.top + 4, width: row.width - 24, height: row.height - 8 },
          frame: { left: row.left + 8, top: row.top, width: row.width - 24, height: 2 },
          list: { left: box.left, top: box.top, width: box.width, height: box.height },
        };
      });
      const seen = await page.evaluate(inPageContrast, png, boxes);
      const where = `${width} x ${height}`;
      assert.ok(seen.row.ratio >= 4.5, `${where}: the name at ${seen.row.ratio.toFixed(2)}:1 on ${seen.row.background}`);
      const onRow = seen.between['frame/row'];
      const onList = seen.between['frame/list'];
      assert.ok(onRow >= 3 && onList >= 3, `${where}: the frame ${seen.frame.background} at ${onRow.toFixed(2)}:1 ` +
        `on the row, ${onList.toFixed(2)}:1 on the list's ${seen.list.background}`);
    }
  });
});
