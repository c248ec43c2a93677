// Blockfall's offline worker. It keeps one build's files in one cache named after the build;
// a new build (a new sw.js) fills a cache of its own, checks every file against its hash, and
// only once it takes over, at a start with no page of the old build open, drops the old one.
// So a page and its files always come from the same build.
'use strict';

var VERSION = '@VERSION@';
// Each file of the build and the SHA-256 of its bytes.
var FILES = @FILES@;
var PREFIX = 'blockfall-';
var CACHE = PREFIX + VERSION;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

function keep(cache, name) {
  // The hashed files are usually still in the HTTP cache from the page's own start; the page
  // itself is asked for again, as it carries no hash in its name.
  return fetch(new Request(name, {cache: name === 'index.html' ? 'no-cache' : 'default'})).then(function (r) {
    if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
    return r.clone().arrayBuffer().then(function (body) {
      return crypto.subtle.digest('SHA-256', body);
    }).then(function (digest) {
      if (hex(digest) !== FILES[name]) throw new Error(name + ' is of another build');
      return cache.put(name, r);
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (name) { return keep(cache, name); }));
  }).catch(function (e) {
    // Half a set is never used: this worker is not installed and a later start tries again.
    return caches.delete(CACHE).then(function () { throw e; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf(PREFIX) === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  // Other sites (the connection test) and files not of the build go to the network as usual.
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
