// Keeps the site for use without a network once it has been opened. A page
// opened from a file has no worker to register, and needs none.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn('Morvalen: the page will not open without a network:', error);
  });
}
