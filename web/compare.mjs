// Says where two builds of the page differ: in the WebAssembly module (and
// in which of its sections), or in the page's text around it.
//
//   node web/compare.mjs A.html B.html     exit 0 when they are the same bytes
import { readFileSync } from 'node:fs';

const [first, second] = process.argv.slice(2);
if (!first || !second) {
  console.error('usage: node web/compare.mjs A.html B.html');
  process.exit(2);
}

const wasmUri = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]{64,})/;
function parts(path) {
  const text = readFileSync(path, 'utf8');
  const found = wasmUri.exec(text);
  return {
    wasm: found ? Buffer.from(found[1], 'base64') : Buffer.alloc(0),
    page: found ? text.replace(found[0], 'data:…') : text,
  };
}

// The module's sections, by id (and name, for custom ones), with where each lies.
function sections(wasm) {
  const names = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export',
    'start', 'element', 'code', 'data', 'data count'];
  const found = [];
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = wasm[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  while (at < wasm.length) {
    const id = wasm[at++];
    const size = leb();
    const start = at;
    let name = names[id] ?? `id ${id}`;
    if (id === 0) {
      const length = leb();
      name = `custom "${wasm.subarray(at, at + length).toString()}"`;
    }
    found.push({ name, start, end: start + size });
    at = start + size;
  }
  return found;
}

function firstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  for (let i = 0; i < length; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : length;
}

const a = parts(first);
const b = parts(second);
let same = true;
if (!a.wasm.equals(b.wasm)) {
  same = false;
  const at = firstDifference(a.wasm, b.wasm);
  const section = sections(a.wasm).find((s) => at >= s.start && at < s.end);
  console.log(`the WebAssembly module differs (${a.wasm.length} and ${b.wasm.length} bytes), ` +
    `first at byte ${at}, in its ${section ? section.name : 'header'} section`);
}
if (a.page !== b.page) {
  same = false;
  const at = firstDifference(Buffer.from(a.page), Buffer.from(b.page));
  const around = (text) => JSON.stringify(Buffer.from(text).subarray(Math.max(0, at - 40), at + 40).toString());
  console.log(`the page's text differs, first at byte ${at} (the module left out):`);
  console.log(`  ${first}: ${around(a.page)}`);
  console.log(`  ${second}: ${around(b.page)}`);
}
process.exit(same ? 0 : 1);
