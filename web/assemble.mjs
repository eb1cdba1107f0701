// Puts the page together as one file: web/page.html with the style, the
// script (the core that em++ built, then web/page.js) and the window's icon
// inlined, and the hashes of the inline style and script in the page's
// Content-Security-Policy, so that nothing else may run or load; and the
// version, which web.sh reads from project() in CMakeLists.txt. The form's
// texts as it starts (the periods, the writers, the task) are written into
// its controls by the core itself, run here: the page shows the whole form
// in its first frame, and the core takes the controls over when it starts.
//
//   node web/assemble.mjs CORE.js OUT.html VERSION
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const [core, out, version] = process.argv.slice(2);
if (!core || !out || !version) {
  console.error('usage: node web/assemble.mjs CORE.js OUT.html VERSION');
  process.exit(2);
}
const web = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, 'utf8');

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
// Minimal escaping for a data: URI; the SVG's comments and title are dropped.
const icon = read(join(web, '..', 'res', 'morvalen.svg'))
  .replace(/<\?xml[^>]*\?>\s*/, '')
  .replace(/<!--[\s\S]*?-->\s*/g, '')
  .replace(/<title>[\s\S]*?<\/title>\s*/, '')
  .replace(/\s*\n\s*/g, ' ')
  .trim();
const iconUri = icon.replace(/[%#<>"\n]/g, (c) => encodeURIComponent(c)).replace(/"/g, "'");

const style = `\n${read(join(web, 'page.css'))}`;
const script = `\n${read(core)}\n${read(join(web, 'page.js'))}`;
for (const [name, text] of [['style', style], ['script', script]]) {
  if (text.toLowerCase().includes(`</${name}`)) {
    console.error(`assemble: the inline ${name} holds "</${name}", which would end it early`);
    process.exit(1);
  }
}

// The core started over a stand-in for the page's controls, which keeps
// what it writes into each: a text, or the rows of a list.
class Control {
  constructor() { this.text = null; this.rows = []; }
  get textContent() { return this.text ?? ''; }
  set textContent(text) { this.text = String(text); this.rows = []; }
  get options() { return this.rows.map((text) => ({ text })); }
  append(row) { this.rows.push(row.textContent); }
  setSelectionRange() {}
}
async function startingForm() {
  const controls = new Map();
  const document = {
    currentScript: null,
    getElementById: (id) => {
      if (!controls.has(id)) controls.set(id, new Control());
      return controls.get(id);
    },
    createElement: () => new Control(),
  };
  const context = vm.createContext({ document, WebAssembly, console });
  const form = await vm.runInContext(`${read(core)}\nMorvalen()`, context, { filename: core }).ready;
  form.start();
  return controls;
}

const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
// Each control's content, between its start tag and its end tag, which
// page.html leaves empty. A text box's first line break after its tag is
// dropped by the browser: one more keeps one that the text starts with.
function withForm(page, controls) {
  let out = page;
  for (const [id, control] of controls) {
    if (control.text === null && control.rows.length === 0) continue;
    const content = control.rows.length
      ? control.rows.map((row) => `<option>${escaped(row)}</option>`).join('')
      : `${control.text.startsWith('\n') ? '\n' : ''}${escaped(control.text)}`;
    const empty = new RegExp(`(<(\\w+)\\s[^>]*\\bid="${id}"[^>]*>)(</\\2>)`);
    if (!empty.test(out)) {
      console.error(`assemble: web/page.html has no empty element with id="${id}" for the form's start`);
      process.exit(1);
    }
    out = out.replace(empty, (_, start, tag, end) => `${start}${content}${end}`);
  }
  return out;
}

const template = withForm(read(join(web, 'page.html')), await startingForm());
const filled = {
  '<style>\n@STYLE@\n</style>': `<style>${style}</style>`,
  '<script>\n@SCRIPT@\n</script>': `<script>${script}</script>`,
  '@SCRIPT_HASH@': hash(script),
  '@ICON@': iconUri,
  '@VERSION@': version,
};
let page = template;
for (const [mark, text] of Object.entries(filled)) {
  if (!page.includes(mark)) {
    console.error(`assemble: web/page.html has no ${JSON.stringify(mark)}`);
    process.exit(1);
  }
  page = page.split(mark).join(text);
}
// Every inline style in the policy: the page's own and the short one before
// it, which keeps the line for a page cut short out of a whole page's sight.
const styles = [...page.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((found) => hash(found[1]));
if (!page.includes('@STYLE_HASH@')) {
  console.error('assemble: web/page.html has no "@STYLE_HASH@"');
  process.exit(1);
}
page = page.split('@STYLE_HASH@').join(styles.join(' '));
// A byte-order mark first: a browser then reads the file as UTF-8 whatever
// charset a web server names for it (many add one by default), where a
// header would win over <meta charset> and break the script's hash.
writeFileSync(out, `\uFEFF${page}`);
