// Takes the README's pictures of the page in Debian's Chromium, after a click
// on period 2, as the desktop's picture shows the window:
//
//   node web/screenshots.mjs OUT_DIR [PAGE]
//
// writes OUT_DIR/web-desktop.png (461 x 351, the designed size),
// web-phone.png (360 x 640, upright), web-tablet.png (768 x 1024, upright),
// web-zoom.png (a 1280 x 720 window at 200 % zoom) and web-projector.png
// (1920 x 1080). Run `npm ci` in web/ first: it brings the pinned driver.
import { join } from 'node:path';
import { clickPeriod, closeBrowser, launchChromium, openPage, settle } from './tests/harness.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node web/screenshots.mjs OUT_DIR  (MORVALEN_PAGE=PAGE for another page)');
  process.exit(2);
}
// Zoom Z % on a W x H window: a viewport of W/Z x H/Z CSS pixels, Z/100
// screen pixels each, after the page was opened at 100 %.
const sizes = [
  ['web-desktop.png', { width: 461, height: 351 }],
  ['web-phone.png', { width: 360, height: 640, mobile: true }],
  ['web-tablet.png', { width: 768, height: 1024, mobile: true }],
  ['web-zoom.png', { width: 1280, height: 720 }, 200],
  ['web-projector.png', { width: 1920, height: 1080 }],
];
const browser = await launchChromium();
try {
  for (const [name, size, zoom = 100] of sizes) {
    const { page } = await openPage(browser, size);
    if (zoom !== 100) {
      const scale = zoom / 100;
      await page.setViewport({ width: size.width / scale, height: size.height / scale, deviceScaleFactor: scale });
    }
    await clickPeriod(page, 2);
    await settle(page);
    await page.screenshot({ path: join(out, name) });
    console.log(join(out, name));
    await page.close();
  }
} finally {
  await closeBrowser(browser);
}
