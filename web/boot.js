// The page's loader: window.kavindor, the service worker, the progress bar
// while the game's files download, then the game itself (kavindor.js).
// The site's build fills in BUILD and SIZES.
(function () {
  'use strict';
  var BUILD = '@BUILD@';
  var SIZES = '@SIZES@';  // uncompressed bytes of the files fetched here
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var note = document.getElementById('note');
  var full = document.getElementById('full');

  function say(line) {
    note.textContent = line;
    note.hidden = false;
  }

  var drawn;
  var api = {
    build: BUILD,
    canvas: canvas,
    storage: 'session',
    ready: new Promise(function (resolve) { drawn = resolve; }),
    state: function () { return null; },
    entities: function () { return null; },
    say: say,
    drawn: function () {
      loading.hidden = true;
      full.hidden = false;
      api.firstFrameMs = performance.now();
      drawn();
    }
  };
  window.kavindor = api;

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    loading.hidden = true;
    say('Kavindor needs WebAssembly, which this browser does not have.');
    return;
  }

  // Offline after one visit. A build waiting to take over from the running
  // one does so before this page loads anything of its own; the worker is
  // registered (and a new build looked for) once the game is up, so that it
  // never competes with the game's own downloads.
  var sw = 'serviceWorker' in navigator && location.protocol !== 'file:' ? navigator.serviceWorker : null;
  if (sw) {
    sw.getRegistration().then(function (reg) {
      if (reg && reg.waiting && sw.controller && !api.started) {
        sw.addEventListener('controllerchange', function () { location.reload(); });
        reg.waiting.postMessage('take-over');
      }
    }).catch(function () {});
    api.ready.then(function () {
      sw.register('sw.js').catch(function () { /* no offline play; the game still runs */ });
    });
  }

  full.addEventListener('click', function () { if (api.toggleFullScreen) api.toggleFullScreen(); });
  // The page's own keys never reach the browser's gestures; F11 is the
  // game's full screen, through the Fullscreen API.
  window.addEventListener('keydown', function (e) {
    if (e.key === 'F11') e.preventDefault();
  }, true);

  var bar = loading.firstElementChild;
  var total = SIZES['kavindor.wasm'] + SIZES['kavindor.data'];
  var received = 0;
  function progress(n) {
    received += n;
    bar.style.width = Math.min(100, 100 * received / total) + '%';
  }

  // A response whose body counts its bytes into the bar as they arrive.
  function counted(response) {
    if (!response.ok) throw new Error(response.url + ': ' + response.status);
    if (!response.body || typeof ReadableStream !== 'function') return response;
    var reader = response.body.getReader();
    var stream = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (r) {
          if (r.done) { controller.close(); return; }
          progress(r.value.byteLength);
          controller.enqueue(r.value);
        });
      }
    });
    return new Response(stream, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
  }

  var wasm = fetch('kavindor.wasm').then(counted);
  var data = fetch('kavindor.data').then(counted).then(function (r) { return r.arrayBuffer(); });

  function failed(e) {
    loading.hidden = true;
    say('The game could not be loaded: ' + (e && e.message ? e.message : e));
  }

  data.then(function (packed) {
    api.started = true;
    window.Module = {
      canvas: canvas,
      getPreloadedPackage: function () { return packed; },
      instantiateWasm: function (imports, done) {
        var go = WebAssembly.instantiateStreaming
          ? wasm.then(function (r) { return WebAssembly.instantiateStreaming(r, imports); })
          : wasm.then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.instantiate(b, imports); });
        go.then(function (result) { done(result.instance, result.module); }, failed);
        return {};
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) { failed(what); }
    };
    var script = document.createElement('script');
    script.src = 'kavindor.js';
    script.onerror = function () { failed('kavindor.js'); };
    document.body.appendChild(script);
  }, failed);
})();
