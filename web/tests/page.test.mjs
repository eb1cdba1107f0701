// The page as a whole, in Debian's Chromium: its accessibility tree, its
// design against window/design.h, its sizes on a phone and a projector,
// what it loads, and what it says when it cannot run.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import {
  clickPeriod, clickWriter, closeBrowser, design, lastRowOf, launchChromium, look, openPage,
  pageFile, pageUrl, reportText, settle, taskText, typed,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchChromium(); });
after(() => closeBrowser(browser));

// The tree a screen reader gets: the nodes Chromium does not leave out, with
// role, name, description, value and states.
export async function accessibilityTree(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const flat = [];
  const visit = (node, depth) => {
    let childDepth = depth;
    if (!node.ignored) {
      const states = {};
      for (const property of node.properties ?? []) states[property.name] = property.value.value;
      flat.push({
        depth,
        role: node.role?.value,
        name: node.name?.value ?? '',
        description: node.description?.value ?? '',
        value: node.value?.value,
        states,
      });
      childDepth = depth + 1;
    }
    for (const id of node.childIds ?? []) if (byId.has(id)) visit(byId.get(id), childDepth);
  };
  visit(nodes[0], 0);
  return flat;
}

describe('accessibility tree', () => {
  test('roles, names, descriptions and states as the desktop gives them', async () => {
    const { page } = await openPage(browser);
    let tree = await accessibilityTree(page);
    const find = (role, name) => tree.find((n) => n.role === role && (name === undefined || n.name === name));

    assert.equal(tree[0].role, 'RootWebArea');
    assert.equal(tree[0].name, design.caption);

    const group = find('group', 'Периоди на българската литература');
    assert.ok(group, 'the periods are a named group');
    assert.equal(group.description, 'Изберете период, за да видите всички творци от него');
    const radios = tree.filter((n) => n.role === 'radio');
    assert.deepEqual(radios.map((n) => n.name), typed.titles);
    assert.ok(radios.every((n) => n.states.checked === 'false' && n.depth > group.depth));

    const list = find('listbox', typed.captions['Label1(1)']);
    assert.ok(list, 'the writers are a named list box');
    assert.equal(list.description, 'Изберете творец, за да видите периода му и всички творци от него');
    const rows = tree.filter((n) => n.role === 'option');
    assert.deepEqual(rows.map((n) => n.name), typed.writers.map((w) => w.name),
      'the 52 writers and nothing of the hidden codes list');
    assert.equal(tree.filter((n) => n.role === 'listbox').length, 1);

    const report = find('textbox', 'Справка');
    assert.ok(report, 'the report is a named text box');
    assert.equal(report.description, 'Избраният период и творците от него, само за четене');
    assert.equal(report.states.readonly, true);
    assert.equal(report.states.multiline, true);
    assert.equal(report.states.focused, true, 'the focus starts in the report');
    assert.equal(report.value, taskText.replaceAll('\r\n', '\n'));

    const status = find('status');
    assert.ok(status, 'a live region for the reports');
    assert.equal(status.states.live, 'polite');
    assert.equal(status.name, '', 'it says nothing before the first period');

    await clickWriter(page, 20);
    await settle(page);
    tree = await accessibilityTree(page);
    const checked = tree.filter((n) => n.role === 'radio' && n.states.checked === 'true');
    assert.deepEqual(checked.map((n) => n.name), [typed.titles[1]]);
    const selected = tree.filter((n) => n.role === 'option' && n.states.selected === true);
    assert.deepEqual(selected.map((n) => n.name), [typed.writers[20].name]);
    assert.equal(find('textbox', 'Справка').value, reportText(1).replaceAll('\r\n', '\n'));
    const at = tree.indexOf(find('status'));
    const inside = [];
    for (let i = at + 1; i < tree.length && tree[i].depth > tree[at].depth; ++i) inside.push(tree[i]);
    const announced = inside.filter((n) => n.role === 'StaticText').map((n) => n.name).join('\n');
    assert.equal(announced, `Избран период: ${typed.titles[1]}, ${typed.writers.filter((w) => w.period === 1).length} творци`,
      'the live region says which period, in one line');
    await page.close();
  });
});

describe('design', () => {
  test('the title is the window caption; boxes and colours are the design sheet\'s', async () => {
    const { page } = await openPage(browser);
    assert.equal(await page.title(), design.caption);
    const boxes = await page.evaluate(() => {
      const origin = document.getElementById('Morvalen').getBoundingClientRect();
      const frame = document.getElementById('Frame1').getBoundingClientRect();
      const box = (id, inside = origin) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left - inside.left, r.top - inside.top, r.width, r.height].map((v) => Math.round(v * 100) / 100);
      };
      const colour = (id) => getComputedStyle(document.getElementById(id)).backgroundColor;
      return {
        window: [origin.width, origin.height],
        label0: box('Label1_0'), label1: box('Label1_1'), frame: box('Frame1'), text: box('Text1_0'),
        names: box('List1_0'),
        bars: [0, 1, 2, 3].map((k) => box(`Option1_${k}_bar`, frame)),
        colours: {
          window: colour('Morvalen'), frame: colour('Frame1'), label0: colour('Label1_0'),
          label1: colour('Label1_1'), bars: [0, 1, 2, 3].map((k) => colour(`Option1_${k}_bar`)),
        },
        font: getComputedStyle(document.getElementById('Morvalen')).fontFamily,
        fontSize: getComputedStyle(document.getElementById('Text1_0')).fontSize,
        rowHeight: document.getElementById('List1_0').options[0].getBoundingClientRect().height,
        listInner: document.getElementById('List1_0').clientHeight,
      };
    });
    const b = design.boxes;
    assert.deepEqual(boxes.window, design.client);
    assert.deepEqual(boxes.label0, b.kLabel0Box);
    assert.deepEqual(boxes.label1, b.kLabel1Box);
    assert.deepEqual(boxes.frame, b.kFrameBox);
    assert.deepEqual(boxes.text, b.kTextBox);
    for (let k = 0; k < 4; ++k) {
      const [x, y, w, h] = b.kOption0Box;
      assert.deepEqual(boxes.bars[k], [x, y + k * design.step, w, h], `bar ${k}`);
    }
    // The list: the designed box, cut to whole rows as a desktop list box is.
    const [x, y, w, h] = b.kNamesBox;
    assert.deepEqual(boxes.names.slice(0, 3), [x, y, w]);
    assert.ok(boxes.names[3] <= h && boxes.names[3] > h - boxes.rowHeight, 'as tall as its whole rows');
    const rows = Math.round(boxes.listInner / boxes.rowHeight);
    assert.ok(rows >= 4 && Math.abs(boxes.listInner - rows * boxes.rowHeight) < 1,
      `whole rows only: ${boxes.listInner} px for rows of ${boxes.rowHeight}`);

    assert.equal(boxes.colours.window, design.colours.kWindowColour);
    assert.equal(boxes.colours.frame, design.colours.kWindowColour);
    assert.equal(boxes.colours.label0, design.colours.kLabelColour);
    assert.equal(boxes.colours.label1, design.colours.kLabelColour);
    assert.deepEqual(boxes.colours.bars, Array(4).fill(design.colours.kOptionColour));
    assert.equal(boxes.font, '"Times New Roman", "Liberation Serif", Tinos, serif');
    assert.equal(boxes.fontSize, '16px', '12 points');
    await page.close();
  });
});

describe('sizes', () => {
  test('a 360 x 640 phone: the whole form in one column, no sideways scrolling, clicks by touch', async () => {
    const { page } = await openPage(browser, { width: 360, height: 640, mobile: true });
    const fit = await page.evaluate(() => {
      const form = document.getElementById('Morvalen').getBoundingClientRect();
      return {
        left: form.left, right: form.right, top: form.top, bottom: form.bottom, width: form.width,
        height: form.height, scrollWidth: document.documentElement.scrollWidth,
        column: document.getElementById('Morvalen').classList.contains('column'),
        viewport: [window.innerWidth, window.innerHeight],
      };
    });
    assert.deepEqual(fit.viewport, [360, 640]);
    assert.ok(fit.scrollWidth <= 360, `no sideways scrolling (${fit.scrollWidth} px wide)`);
    assert.ok(fit.left >= 0 && fit.right <= 360.5 && fit.top >= 0 && fit.bottom <= 640.5, 'fully visible');
    assert.ok(Math.abs(fit.width - 360) < 1, 'as wide as the phone');
    assert.equal(fit.column, true, 'upright, in one column');

    const centre = async (selector) => page.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height * 0.6 };
    }, selector);
    let at = await centre('#Option1_2_bar');
    await page.touchscreen.tap(at.x, at.y);
    let seen = await look(page);
    assert.equal(seen.checked, 2);
    assert.equal(seen.row, lastRowOf(2));
    assert.equal(seen.text, reportText(2));

    await page.evaluate(() => document.getElementById('List1_0').options[20].scrollIntoView({ block: 'nearest' }));
    await settle(page);
    at = await centre('#List1_0 option:nth-child(21)');
    await page.touchscreen.tap(at.x, at.y);
    seen = await look(page);
    assert.equal(seen.checked, 1);
    assert.equal(seen.row, 20);
    assert.equal(seen.text, reportText(1));
    await page.close();
  });

  test('a 1920 x 1080 projector: at least twice the designed size, whole, centred', async () => {
    const { page } = await openPage(browser, { width: 1920, height: 1080 });
    const fit = await page.evaluate(() => {
      const form = document.getElementById('Morvalen').getBoundingClientRect();
      const text = getComputedStyle(document.getElementById('Text1_0')).fontSize;
      return { ...form.toJSON(), text };
    });
    assert.ok(fit.width >= 2 * 461 && fit.height >= 2 * 351, `${fit.width} x ${fit.height}`);
    assert.ok(fit.top >= 0 && fit.bottom <= 1080.5 && fit.left >= 0 && fit.right <= 1920.5);
    assert.ok(Math.abs(fit.left - (1920 - fit.right)) < 1, 'centred');
    assert.ok(Math.abs(fit.width / fit.height - 461 / 351) < 0.01);
    assert.ok(parseFloat(fit.text) >= 32, `text at ${fit.text}`);
    await clickPeriod(page, 3);
    const seen = await look(page);
    assert.equal(seen.row, lastRowOf(3));
    assert.equal(seen.rowInSight, true);
    assert.equal(seen.text, reportText(3));
    await page.close();
  });
});

describe('loading', () => {
  test('the page asks for nothing beyond its own file and breaks no rule of its policy', async () => {
    const { page, requests, problems } = await openPage(browser);
    await clickPeriod(page, 0);
    await clickWriter(page, 20);
    await settle(page);
    assert.deepEqual(requests, [pageUrl]);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(problems, []);
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    assert.match(policy, /default-src 'none'/);
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|https?:|\*/);
    await page.close();
  });

  test('served by a web server, on this machine only, it works the same', async () => {
    const body = readFileSync(pageFile);
    const server = createServer((request, response) => {
      if (request.url !== '/morvalen.html') {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(body);
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    const url = `http://127.0.0.1:${server.address().port}/morvalen.html`;
    try {
      const page = await browser.newPage();
      const requests = [];
      page.on('request', (request) => requests.push(request.url()));
      await page.setViewport({ width: 461, height: 351 });
      await page.goto(url);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'yes');
      await clickPeriod(page, 1);
      const seen = await look(page);
      assert.equal(seen.text, reportText(1));
      assert.equal(seen.row, lastRowOf(1));
      assert.deepEqual(requests, [url], 'nothing but the page, not even an icon');
      await page.close();
    } finally {
      server.close();
    }
  });

  test('without JavaScript the page says so in Bulgarian', async () => {
    const page = await browser.newPage();
    await page.setJavaScriptEnabled(false);
    await page.setOfflineMode(true);
    await page.goto(pageUrl);
    const text = await page.evaluate(() => document.body.innerText.trim());
    assert.match(text, /JavaScript/);
    assert.match(text, /Включете го/);
    await page.close();
  });

  test('without WebAssembly the page says so in Bulgarian and shows no form', async () => {
    const page = await browser.newPage();
    await page.setOfflineMode(true);
    await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(pageUrl);
    const state = await page.evaluate(() => ({
      message: document.getElementById('message').textContent,
      shown: !document.getElementById('message').hidden,
      form: !document.getElementById('Morvalen').hidden,
    }));
    assert.equal(state.shown, true);
    assert.equal(state.form, false);
    assert.match(state.message, /WebAssembly/);
    assert.match(state.message, /браузър/);
    await page.close();
  });
});
