// Takes the README's pictures of the page in Debian's Chromium, after a click
// on period 2, as the desktop's picture shows the window:
//
//   node web/screenshots.mjs OUT_DIR [PAGE]
//
// writes OUT_DIR/web-desktop.png (461 x 351, the designed size),
// web-phone.png (360 x 640) and web-projector.png (1920 x 1080).
import { join } from 'node:path';
import { clickPeriod, closeBrowser, launchChromium, openPage, settle } from './tests/harness.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node web/screenshots.mjs OUT_DIR  (MORVALEN_PAGE=PAGE for another page)');
  process.exit(2);
}
const sizes = [
  ['web-desktop.png', { width: 461, height: 351 }],
  ['web-phone.png', { width: 360, height: 640, mobile: true }],
  ['web-projector.png', { width: 1920, height: 1080 }],
];
const browser = await launchChromium();
try {
  for (const [name, size] of sizes) {
    const { page } = await openPage(browser, size);
    await clickPeriod(page, 2);
    await settle(page);
    await page.screenshot({ path: join(out, name) });
    console.log(join(out, name));
    await page.close();
  }
} finally {
  await closeBrowser(browser);
}
