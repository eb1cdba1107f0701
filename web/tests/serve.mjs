// A static server on 127.0.0.1 (a secure context, as https is) for the site
// and the SCORM package: it serves the files of one folder, which a test may
// swap for another as a new upload would, and can be stopped. As the usual
// web servers do, it names each file's time and a tag of its contents, and
// answers a browser that holds the same contents with 304: a browser may
// then keep a file for a while without asking (a tenth of its age).
import { createHash } from 'node:crypto';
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
    const stat = file.startsWith(served.folder) && statSync(file, { throwIfNoEntry: false });
    if (!stat?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    const tag = `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
    const headers = { ETag: tag, 'Last-Modified': stat.mtime.toUTCString() };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Type': types[extname(file)] ?? 'application/octet-stream' })
      .end(body);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.stop = () => new Promise((done) => {
    server.closeAllConnections();
    server.close(done);
  });
  return served;
}
