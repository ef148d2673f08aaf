// Offline play: every file of one build in a cache named after it. A new
// build is cached whole beside the old one and takes over only when no page
// of the old one is left (or when the page asks, before loading anything),
// so a page never mixes the files of two builds.
'use strict';
var BUILD = '@BUILD@';
var FILES = '@FILES@';
var CACHE = 'kavindor-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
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
