// A static server on 127.0.0.1 (a secure context, as https is) for the site
// and the SCORM package: it serves the files of one folder, which a test may
// swap for another as a new upload would, and can be stopped.
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.xml': 'application/xml',
};

export async function serve(folder) {
  const served = { folder, requests: [] };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    served.requests.push(path);
    const file = join(served.folder, normalize(path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(served.folder) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' })
      .end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.stop = () => new Promise((done) => {
    server.closeAllConnections();
    server.close(done);
  });
  return served;
}
