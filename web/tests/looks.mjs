// What the page's look is checked by in every browser: texts cut by their
// boxes, and the contrast of what is painted. The in-page functions run in
// the page itself, through puppeteer or WebDriver.

// WCAG's contrast ratio of two CSS colours, rgb(...) or rgba(...).
export function ratio(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [a, b] = [luminance(first), luminance(second)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
}

// In the page: the texts whose box cuts them, by id. A caption must stay in
// the part of its bar that shows (the bar below covers the top of the next
// bar), a label or the frame's caption inside its box.
export function inPageCutTexts() {
  const cut = [];
  const frame = document.getElementById('Frame1').getBoundingClientRect();
  const within = (inner, outer, top = outer.top) =>
    inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5 &&
    inner.top >= top - 0.5 && inner.bottom <= outer.bottom + 0.5;
  for (let k = 0; k < 4; ++k) {
    const bar = document.getElementById(`Option1_${k}_bar`);
    const shows = bar.getBoundingClientRect();
    const top = shows.top + (parseFloat(getComputedStyle(bar).clipPath.replace(/^inset\(/, '')) || 0);
    // A line's box may be taller than its letters (a reader's line height):
    // the letters are the middle 0.9 em of it.
    const caption = document.getElementById(`Option1_${k}_caption`);
    const em = parseFloat(getComputedStyle(caption).fontSize);
    const range = document.createRange();
    range.selectNodeContents(caption);
    for (const line of range.getClientRects()) {
      const middle = line.top + line.height / 2;
      const letters = { left: line.left, right: line.right, top: middle - 0.45 * em, bottom: middle + 0.45 * em };
      if (!within(letters, shows, top)) cut.push(`Option1_${k}_caption`);
    }
  }
  for (const id of ['Label1_0', 'Label1_1']) {
    const label = document.getElementById(id);
    if (label.scrollWidth > label.clientWidth + 1 || label.scrollHeight > label.clientHeight + 1) cut.push(id);
  }
  if (!within(document.querySelector('#Frame1 legend').getBoundingClientRect(), frame)) cut.push('Frame1 legend');
  return [...new Set(cut)];
}

// In the page: the contrast of a painted picture (a PNG, base64) of one
// element: its most common colour against the one that differs most from it.
// Given `boxes` (a name for each part of the picture to measure, as
// {left, top, width, height} in its pixels), the same for each part, and in
// `between` the contrast of each two parts' most common colours.
export async function inPageContrast(png, boxes = null) {
  const image = new Image();
  image.src = `data:image/png;base64,${png}`;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (one, other) => {
    const [a, b] = [luminance(one), luminance(other)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  };
  const measure = ({ left, top, width, height }) => {
    const { data } = context.getImageData(Math.round(left), Math.round(top), Math.round(width), Math.round(height));
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const colours = [...counts.keys()];
    const background = colours.reduce((a, b) => (counts.get(a) >= counts.get(b) ? a : b));
    return { background, ratio: Math.max(...colours.map((colour) => contrast(colour, background))) };
  };
  if (!boxes) return measure({ left: 0, top: 0, width: image.width, height: image.height });
  const parts = Object.fromEntries(Object.entries(boxes).map(([name, box]) => [name, measure(box)]));
  const between = {};
  for (const a of Object.keys(parts))
    for (const b of Object.keys(parts)) if (a < b) between[`${a}/${b}`] = contrast(parts[a].background, parts[b].background);
  return { ...parts, between };
}

export const cutTexts = (page) => page.evaluate(inPageCutTexts);

// The chosen element's contrast as Chromium or Firefox paints it.
export async function contrastOf(page, selector) {
  const element = await page.$(selector);
  // In sight first: a focus just moved may still be scrolling the page, and
  // a picture taken meanwhile shows nothing of the element.
  await element.evaluate(async (e) => {
    e.scrollIntoView({ block: 'nearest' });
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  });
  const png = await element.screenshot({ encoding: 'base64' });
  const { ratio: found } = await page.evaluate(inPageContrast, png);
  return found;
}
