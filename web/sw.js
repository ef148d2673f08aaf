// Offline play: every file of one build in a cache named after it. A new
// build is cached whole beside the old one and takes over only when no page
// of the old one is left (or when the page asks, before loading anything),
// so a page never mixes the files of two builds.
'use strict';
var BUILD = '@BUILD@';
var FILES = '@FILES@';  // [address, SHA-256 of its content]
var CACHE = 'kavindor-' + BUILD;

// Each file is checked against the build's own list of hashes, so a server
// that has moved on to another build fails the install instead of mixing.
function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (entry) {
      // Revalidated, not fetched again: the page has just downloaded them.
      return fetch(new Request(entry[0], { cache: 'no-cache' })).then(function (response) {
        if (!response.ok) throw new Error(entry[0] + ': ' + response.status);
        return response.clone().arrayBuffer().then(function (body) {
          return crypto.subtle.digest('SHA-256', body);
        }).then(function (digest) {
          if (hex(digest) !== entry[1]) throw new Error(entry[0] + ' is not of build ' + BUILD);
          return cache.put(entry[0], response);
        });
      });
    }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('kavindor-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var key = request.mode === 'navigate' ? './' : request;
    return cache.match(key, { ignoreSearch: true }).then(function (hit) { return hit || fetch(request); });
  }));
});
