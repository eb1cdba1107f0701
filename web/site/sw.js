// Keeps the site for use with the network gone. While the server answers,
// every file comes from it, so that a visit shows the newest upload whether
// this worker changed with it or not; each answer replaces the kept copy,
// which opens when the server does not answer. The cache is named after the
// version and contents, so that a new worker starts a cache of its own.
const CACHE = 'morvalen-@CACHE@';
const FILES = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

// The site's one page under one name, whatever the address asked: the folder
// or its index.html, with or without a query (a launcher's, a platform's).
function keyOf(address) {
  const url = new URL(address);
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/index.html')) url.pathname = url.pathname.slice(0, -'index.html'.length);
  return url.href;
}

const SITE = new Set(FILES.map((file) => new URL(file, self.location).href));

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, which may still hold the old upload.
  const fresh = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('morvalen-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  const key = keyOf(request.url);
  if (request.method !== 'GET' || !SITE.has(key)) return;
  // Asked of the server each time ('no-cache'): a browser may otherwise
  // answer from its own HTTP cache without asking, for hours after an upload.
  // A navigation's own request cannot be given other options: its address is.
  const asked = fetch(request.mode === 'navigate' ? request.url : request, { cache: 'no-cache' });
  const kept = () => caches.open(CACHE).then((cache) => cache.match(key));
  event.respondWith(asked.then(
    (answer) => {
      if (!answer.ok) return kept().then((copy) => copy || answer);
      // A page that came by a redirect (a server that drops "index.html")
      // is no answer to a navigation: its body is.
      const { status, statusText, headers } = answer;
      const response = answer.redirected ? new Response(answer.body, { status, statusText, headers }) : answer;
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key, copy)));
      return response;
    },
    (error) => kept().then((copy) => copy || Promise.reject(error))));
});
