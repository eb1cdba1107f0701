// Served from a web server, the page is an app to install and keeps itself
// for use without a network. Opened from a file it is the plain page: a
// browser fetches no manifest from a file (and says so), nor runs a worker.
if (/^https?:$/.test(location.protocol)) {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('Morvalen: the page will not open without a network:', error);
    });
  }
}
