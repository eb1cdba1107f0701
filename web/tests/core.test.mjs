// The built page's script, core and all, run in Node over a small stand-in
// for the page's controls: that it starts, and what no browser shows when
// asked: a key's late comparison meeting a drag, a choice taken away from
// script, a control missing. The clicks and keys themselves are the
// behaviour table's (tests/data/behaviour.tsv), played in the browsers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import vm from 'node:vm';
import { pageFile, periodOf, reportText, taskText, typed } from './harness.mjs';

const html = readFileSync(pageFile, 'utf8');
const script = /<script>([\s\S]*)<\/script>/.exec(html)[1];

class Element {
  constructor(document, tag, id = '') {
    this.document = document;
    this.tagName = tag.toUpperCase();
    this.id = id;
    this.children = [];
    this.parentElement = null;
    this.listeners = {};
    this.hidden = false;
    this.dataset = {};
    this.style = { setProperty() {} };
    this.classList = { remove() {}, toggle() {}, contains() { return false; } };
    this.scrollTop = 0;
    this.ownText = '';
  }
  get textContent() { return this.children.length ? this.children.map((c) => c.textContent).join('') : this.ownText; }
  set textContent(text) { this.children = []; this.ownText = String(text); }
  append(child) { child.parentElement = this; this.children.push(child); }
  get firstChild() { return this.children[0] ?? null; }
  setAttribute() {}
  replaceChildren(...children) { this.children = []; children.forEach((c) => this.append(c)); }
  addEventListener(type, listener, { signal } = {}) {
    (this.listeners[type] ??= []).push(listener);
    signal?.addEventListener('abort', () => this.listeners[type].splice(this.listeners[type].indexOf(listener), 1));
  }
  dispatch(type, fields = {}) {
    const event = { type, target: this, button: 0, detail: 1, key: '', ctrlKey: false, altKey: false,
      metaKey: false, shiftKey: false, repeat: false, defaultPrevented: false,
      preventDefault() { this.defaultPrevented = true; }, ...fields };
    for (const listener of this.listeners[type] ?? []) listener(event);
    return event;
  }
  querySelectorAll() { return []; }
  closest(tag) { return this.tagName === tag.toUpperCase() ? this : this.parentElement?.closest(tag) ?? null; }
  focus() { this.document.activeElement = this; }
  scrollIntoView() {}
  setSelectionRange() {}
  getBoundingClientRect() { return { top: 0, left: 0, width: 100, height: 18 }; }
  get clientHeight() { return 72; }
  get clientTop() { return 0; }
  get clientLeft() { return 0; }
  get clientWidth() { return 100; }
  get offsetWidth() { return 100; }
  get offsetHeight() { return 18; }
  get scrollHeight() { return 72; }
}

// A list box: its rows, and the one chosen row (-1: none).
class Select extends Element {
  constructor(document, id) { super(document, 'select', id); this.chosen = -1; }
  get options() {
    const rows = this.children;
    return Object.assign([...rows], { length: rows.length });
  }
  get selectedIndex() { return this.chosen; }
  set selectedIndex(row) { this.chosen = row >= 0 && row < this.children.length ? row : -1; }
}
class Option extends Element {
  get text() { return this.textContent; }
  set text(value) { this.textContent = value; }
  get index() { return this.parentElement.children.indexOf(this); }
}
// A radio button of the group Option1: checking one unchecks the others.
class Radio extends Element {
  constructor(document, id) { super(document, 'input', id); this.isChecked = false; }
  get checked() { return this.isChecked; }
  set checked(on) {
    if (on) for (const other of this.document.radios) other.isChecked = false;
    this.isChecked = Boolean(on);
  }
}
// The report box, counting the page's writes to it: it shows its own text
// until a value is set, as a browser's text box does.
class TextArea extends Element {
  constructor(document, id) { super(document, 'textarea', id); this.typed = null; this.writes = 0; }
  get textContent() { return super.textContent; }
  set textContent(text) { super.textContent = text; this.writes += 1; }
  get value() { return this.typed ?? this.textContent; }
  set value(text) { this.typed = String(text); this.writes += 1; }
}

function openForm() {
  const document = { activeElement: null, documentElement: { dataset: {} }, currentScript: null, radios: [] };
  const ids = new Map();
  const add = (element) => { ids.set(element.id, element); return element; };
  for (let k = 0; k < 4; ++k) {
    const bar = add(new Element(document, 'label', `Option1_${k}_bar`));
    bar.append(document.radios[k] = add(new Radio(document, `Option1_${k}`)));
    bar.append(bar.lastElementChild = add(new Element(document, 'span', `Option1_${k}_caption`)));
  }
  for (const id of ['List1_0', 'List1_1']) add(new Select(document, id));
  for (const id of ['Morvalen', 'message', 'loading', 'announcement', 'List1_0_mark']) add(new Element(document, 'div', id));
  ids.get('message').hidden = true;
  add(new TextArea(document, 'Text1_0'));
  // What the page's HTML holds at start: the core's own texts, written in at
  // build time, which it takes over.
  const unescaped = (text) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
  for (const id of ['List1_0', 'List1_1']) {
    const rows = new RegExp(`id="${id}"[^>]*>([^]*?)</select>`).exec(html)[1];
    for (const [, text] of rows.matchAll(/<option>([^<]*)<\/option>/g)) {
      const row = new Option(document, 'option');
      row.textContent = unescaped(text);
      ids.get(id).append(row);
    }
  }
  for (const id of [0, 1, 2, 3].map((k) => `Option1_${k}_caption`).concat('Text1_0'))
    ids.get(id).ownText = unescaped(new RegExp(`id="${id}"[^>]*>([^<]*)<`).exec(html)[1]);
  document.getElementById = (id) => ids.get(id) ?? null;
  document.createElement = (tag) => (tag === 'option' ? new Option(document, tag) : new Element(document, tag));

  // The window hears the mouse's releases, wherever they are.
  const events = new Element(document, 'window');
  const window = { document, WebAssembly, console, performance, setTimeout, clearTimeout, Promise, Object, AbortController,
    location: { href: 'file:///morvalen.html' }, devicePixelRatio: 1, innerWidth: 461, innerHeight: 351,
    getComputedStyle: () => ({ borderLeftWidth: '0px', borderRightWidth: '0px', fontSize: '16px' }),
    matchMedia: () => ({ matches: false }), ResizeObserver: class { observe() {} },
    requestAnimationFrame: (frame) => setTimeout(frame, 0),
    addEventListener: (type, listener) => events.addEventListener(type, listener),
    dispatch: (type, fields) => events.dispatch(type, fields) };
  window.self = window;
  window.window = window;
  vm.createContext(window);
  vm.runInContext(script, window, { filename: 'morvalen.html' });
  return { window, document, element: (id) => ids.get(id) };
}

async function started() {
  const form = openForm();
  // The core starts after the page's first frame, a timer or two later.
  for (let i = 0; i < 200 && form.document.documentElement.dataset.ready !== 'yes'; ++i)
    await new Promise((done) => setTimeout(done, 5));
  assert.equal(form.element('message').textContent, '', 'the page stopped with a message');
  assert.equal(form.document.documentElement.dataset.ready, 'yes');
  return form;
}

// A mouse click on a row: pressed, and released, which the window hears.
// The page's script chooses the row itself: the browser's own choice at the
// press is prevented.
function clickWriter(form, row) {
  const list = form.element('List1_0');
  const option = list.options[row];
  const press = list.dispatch('mousedown', { target: option });
  assert.equal(press.defaultPrevented, true);
  form.window.dispatch('mouseup', { target: option });
  list.dispatch('click', { target: option });
}

function verifyShows(form, period, row) {
  const state = form.window.morvalen.formState();
  const checked = form.document.radios.filter((r) => r.checked).map((r) => Number(r.id.slice(-1)));
  assert.deepEqual(checked, period < 0 ? [] : [period]);
  assert.equal(form.element('List1_0').selectedIndex, row);
  const text = period < 0 ? taskText : reportText(period);
  assert.equal(state.text, text);
  assert.equal(form.element('Text1_0').value, text.replaceAll('\r\n', '\n'));
  assert.equal(state.clickSource, 0);
}

describe('the core in Node', () => {
  test('start: the controls filled from the catalogue, the task text shown', async () => {
    const form = await started();
    assert.deepEqual(form.element('List1_0').options.map((o) => o.text), typed.writers.map((w) => w.name));
    assert.deepEqual(form.element('List1_1').options.map((o) => o.text), typed.writers.map((w) => String(w.period)));
    assert.deepEqual([0, 1, 2, 3].map((k) => form.element(`Option1_${k}_caption`).textContent), typed.titles);
    verifyShows(form, -1, -1);
    assert.equal(form.document.activeElement.id, 'Text1_0');
    assert.equal(form.element('Morvalen').hidden, false);
  });

  // A key's choice is compared once the browser has made it, a moment
  // later; a browser may run that comparison only after the next press, when
  // the held button has moved the choice (Chromium, under load).
  test('a key just before a drag: the drag still clicks only at the press and at the release', async () => {
    const form = await started();
    const list = form.element('List1_0');
    const box = form.element('Text1_0');
    clickWriter(form, 7);
    const writes = box.writes;
    list.dispatch('keydown', { key: 'ArrowRight' });
    // Pressed on row 0 (period 1), held down to row 3 (period 2) while the
    // key's comparison runs, and back to row 0 for the release. Rows are 18
    // pixels tall in this stand-in.
    list.dispatch('mousedown', { target: list.options[0] });
    form.window.dispatch('mousemove', { buttons: 1, clientY: 3 * 18 + 9 });
    assert.equal(list.selectedIndex, 3);
    await new Promise((done) => setTimeout(done, 0));
    form.window.dispatch('mousemove', { buttons: 1, clientY: 9 });
    form.window.dispatch('mouseup', { target: list.options[0] });
    verifyShows(form, periodOf(0), 0);
    assert.equal(box.writes - writes, 1, 'one Click, at the press');
  });

  test('a list that loses its choice gets it back, with no click', async () => {
    const form = await started();
    clickWriter(form, 7);
    const box = form.element('Text1_0');
    const writes = box.writes;
    const list = form.element('List1_0');
    list.selectedIndex = -1;
    list.dispatch('change');
    assert.equal(box.writes, writes);
    verifyShows(form, 2, 7);
  });

  test('a page without one of its controls stops with a message naming it', async () => {
    const form = openForm();
    const missing = form.document.getElementById;
    form.document.getElementById = (id) => (id === 'List1_1' ? null : missing(id));
    // The script ran already; run it again over the changed page.
    vm.runInContext(script, form.window, { filename: 'morvalen.html' });
    for (let i = 0; i < 200 && form.element('message').hidden; ++i)
      await new Promise((done) => setTimeout(done, 5));
    assert.match(form.element('message').textContent, /List1_1/);
    assert.equal(form.element('Morvalen').hidden, true);
  });
});
