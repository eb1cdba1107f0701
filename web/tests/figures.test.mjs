// The page's size as the documents give it, against the page as built: a
// figure written by hand goes stale with the next change to the page, and
// nothing else would say so.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { pageFile } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// Each document, and where in it the two figures stand: the bytes as built
// and after gzip -9, as scripts/web.sh prints them.
const documents = [
  ['README.md', /The page is ([\d,]+) bytes, ([\d,]+) after `gzip -9`/g],
  ['docs/performance.md', /The page as built is ([\d,]+) bytes, ([\d,]+) after `gzip -9`/g],
];

const grouped = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ',');

test("the documents give the built page's size", () => {
  const built = [statSync(pageFile).size, execFileSync('gzip', ['-9', '-c', pageFile]).length].map(grouped);
  for (const [name, figures] of documents) {
    const found = [...readFileSync(join(root, name), 'utf8').matchAll(figures)];
    assert.equal(found.length, 1, `${name}: the page's size, once, as ${figures.source}`);
    assert.deepEqual(found[0].slice(1), built,
      `${name} gives the page as ${found[0].slice(1).join(' and ')} bytes; ${pageFile} is ` +
      `${built.join(' and ')} (scripts/web.sh prints both): write those in ${name}`);
  }
});
