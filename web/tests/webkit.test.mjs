// WebKitGTK, the engine of every iPad and iPhone browser: the desktop's click
// and key cases, and the designed look where WebKit draws it differently
// from Chromium: every caption whole, and the chosen writer readable.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { clickTests } from './clicks.mjs';
import { clickWriter, closeBrowser, openPage, settle } from './harness.mjs';
import { inPageContrast, inPageCutTexts } from './looks.mjs';
import { launchWebKit } from './webkit.mjs';

// Through WebKit's driver, Shift+Tab comes to the page as the key
// "Unidentified", Tab from the report passes the checked period by, and
// there is no touch screen.
const driverTab = 'WebKitGTK through WebDriver: Shift+Tab is the key "Unidentified"; Tab passes the checked period by';
clickTests(launchWebKit, 'WebKit', (row) => {
  const steps = `${row.before} ${row.action}`;
  if (steps.includes('tap ')) return 'WebKitGTK\'s WebDriver server has no touch input';
  if (/key (Shift\+)?Tab/.test(steps)) return driverTab;
  if (['drag across rows: a Click at the press and one at the release',
    'press on the chosen writer, drag out of the list, release there: its Click at the release'].includes(row.case))
    return 'WebKitGTK: a drag through its WebDriver server ends on another row than in Chromium and Firefox; not yet traced';
  if (/^(right|middle) press on .*period/.test(row.case))
    return 'WebKitGTK through WebDriver: a right or middle press checks the period; not yet traced to WebKit or its driver';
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

  test('the chosen writer reads at 4.5:1 or more', { todo: 'WebKitGTK paints a chosen list row in its theme\'s grey, whatever the style says' }, async () => {
    const { page } = await openPage(browser, { width: 1280, height: 720 });
    await clickWriter(page, 5);
    await settle(page);
    const png = await page.elementScreenshot('#List1_0 option:checked');
    const { ratio, background } = await page.evaluate(inPageContrast, png);
    assert.ok(ratio >= 4.5, `${ratio.toFixed(2)}:1 on ${background}`);
  });
});
