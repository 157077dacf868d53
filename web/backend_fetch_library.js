// The remote backend's requests through fetch(): started from C++ (fetch_transport.cpp), answered into
// plumbelle_web_fetch_done. Credentials (cookies) are never sent: a player call carries its own ticket.
mergeInto(LibraryManager.library, {
  $plumbelleFetchTexts: {},
  plumbelle_fetch_start__deps: ['$plumbelleFetchTexts'],
  plumbelle_fetch_start: function (id, method, url, headersJson, body, timeoutMs) {
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, timeoutMs);
    var init = {
      method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headersJson)), mode: 'cors',
      credentials: 'omit', cache: 'no-store', redirect: 'error', signal: abort.signal
    };
    if (body) init.body = UTF8ToString(body);
    function done(status, text) {
      clearTimeout(timer);
      plumbelleFetchTexts[id] = text;
      _plumbelle_web_fetch_done(id, status, lengthBytesUTF8(text));
    }
    fetch(UTF8ToString(url), init).then(function (response) {
      return response.text().then(function (text) { done(response.status, text); });
    }).catch(function (error) {
      done(0, abort.signal.aborted ? 'no answer within ' + (timeoutMs / 1000) + ' s' : String(error && error.message || error));
    });
  },
  plumbelle_fetch_take__deps: ['$plumbelleFetchTexts'],
  plumbelle_fetch_take: function (id, buffer, size) {
    stringToUTF8(plumbelleFetchTexts[id] || '', buffer, size);
    delete plumbelleFetchTexts[id];
  },
});
