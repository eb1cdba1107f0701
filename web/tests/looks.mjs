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
export async function inPageContrast(png) {
  const image = new Image();
  image.src = `data:image/png;base64,${png}`;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const data = context.getImageData(0, 0, image.width, image.height).data;
  const counts = new Map();
  for (let i = 0; i < data.length; i += 4) {
    const key = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const colours = [...counts.keys()];
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const background = colours.reduce((a, b) => (counts.get(a) >= counts.get(b) ? a : b));
  const contrast = (colour) => {
    const [a, b] = [luminance(colour), luminance(background)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  };
  return { background, ratio: Math.max(...colours.map(contrast)) };
}

// In the page, from a picture of the viewport at one pixel to the CSS pixel:
// the chosen row's name against the row (the most contrasting colour inside
// its frame against the commonest), and the row's frame against the row and
// against the list's commonest colour.
export async function inPageChosenRow(png) {
  const image = new Image();
  image.src = `data:image/png;base64,${png}`;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const colours = (box) => {
    const counts = new Map();
    const { data } = context.getImageData(Math.round(box.left), Math.round(box.top),
      Math.round(box.width), Math.round(box.height));
    for (let i = 0; i < data.length; i += 4) {
      const key = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return counts;
  };
  const commonest = (counts) => [...counts.keys()].reduce((a, b) => (counts.get(a) >= counts.get(b) ? a : b));
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const list = document.getElementById('List1_0');
  const row = list.options[list.selectedIndex].getBoundingClientRect();
  const inside = colours({ left: row.left + 4, top: row.top + 4, width: row.width - 24, height: row.height - 8 });
  const background = commonest(inside);
  const frame = commonest(colours({ left: row.left + 8, top: row.top, width: row.width - 24, height: 2 }));
  const around = commonest(colours(list.getBoundingClientRect()));
  return {
    background,
    text: Math.max(...[...inside.keys()].map((colour) => contrast(colour, background))),
    frame,
    list: around,
    frameOnRow: contrast(frame, background),
    frameOnList: contrast(frame, around),
  };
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
