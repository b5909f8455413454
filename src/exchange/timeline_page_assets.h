// The style and script of the timeline page, inlined into every page so that it needs nothing
// from the network.
#ifndef ORVTEMPORALXMP_EXCHANGE_TIMELINE_PAGE_ASSETS_H
#define ORVTEMPORALXMP_EXCHANGE_TIMELINE_PAGE_ASSETS_H

namespace orvtemporalxmp::detail {

// Holds the page's looks and behaviour as raw string literals, so neither text may contain its own
// closing delimiter. The script first maps record indexes to rows and to glyphs, then handles
// clicks, filtering and the address fragment through those maps. A glyph with data-rows "3 7"
// selects both rows when clicked, and is dimmed only when neither passes the filter. The selected,
// dimmed and mk classes link the two texts, so rename them together. A fragment such as
// #field=type&filter=cue&marker=3 sets the filter first and then clicks the glyph; an unknown
// index selects nothing.
inline constexpr const char* kTimelinePageStyle = R"css(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 13px; color: #222; margin: 16px; }
h1 { font-size: 18px; margin: 0 0 10px 0; }
#picture { overflow-x: auto; border: 1px solid #ddd; }
#picture svg { display: block; }
#picture .mk { cursor: pointer; }
#picture .mk.selected { stroke: #d0342c; stroke-width: 2px; }
#picture .mk.dimmed { opacity: 0.15; }
.controls { margin: 12px 0 6px 0; }
.controls input { width: 260px; padding: 3px 6px; }
#shown { color: #666; margin-left: 10px; }
table { border-collapse: collapse; width: 100%; }
th, td { border-bottom: 1px solid #e4e4e4; padding: 3px 8px; text-align: left; white-space: nowrap; }
th { background: #f3f5f8; position: sticky; top: 0; }
td.time { font-variant-numeric: tabular-nums; }
tbody tr { cursor: pointer; }
tbody tr:hover { background: #f5f8fc; }
tbody tr.selected { background: #fff0a8; }
)css";

// Ties glyphs and rows together by the record indexes both carry (the glyph's data-rows, the
// row's data-row), and filters the rows by the chosen column.
inline constexpr const char* kTimelinePageScript = R"js(
(function () {
  'use strict';
  var table = document.getElementById('markers');
  var filter = document.getElementById('filter');
  var field = document.getElementById('filter-field');
  var shown = document.getElementById('shown');
  var picture = document.getElementById('picture');
  var columns = { name: 3, type: 4, track: 5, speaker: 6 };
  var rows = Array.prototype.slice.call(table.tBodies[0].rows);
  var rowByIndex = Object.create(null);
  var texts = rows.map(function (row) {
    rowByIndex[row.getAttribute('data-row')] = row;
    var text = {};
    Object.keys(columns).forEach(function (key) {
      text[key] = row.cells[columns[key]].textContent.toLowerCase();
    });
    return text;
  });
  var glyphs = Array.prototype.slice.call(picture.querySelectorAll('.mk'));
  var glyphByIndex = Object.create(null);
  glyphs.forEach(function (glyph) {
    glyph.getAttribute('data-rows').split(' ').forEach(function (index) {
      glyphByIndex[index] = glyph;
    });
  });

  function clearSelection() {
    Array.prototype.slice.call(document.querySelectorAll('.selected')).forEach(function (e) {
      e.classList.remove('selected');
    });
  }

  picture.addEventListener('click', function (event) {
    var glyph = event.target.closest ? event.target.closest('.mk') : null;
    if (!glyph) { return; }
    clearSelection();
    glyph.classList.add('selected');
    var first = null;
    glyph.getAttribute('data-rows').split(' ').forEach(function (index) {
      var row = rowByIndex[index];
      if (row) {
        row.classList.add('selected');
        first = first || row;
      }
    });
    if (first) { first.scrollIntoView({ block: 'nearest' }); }
  });

  table.tBodies[0].addEventListener('click', function (event) {
    var row = event.target.closest('tr');
    if (!row) { return; }
    clearSelection();
    row.classList.add('selected');
    var glyph = glyphByIndex[row.getAttribute('data-row')];
    if (glyph) { glyph.classList.add('selected'); }
  });

  function applyFilter() {
    var query = filter.value.trim().toLowerCase();
    var key = field.value;
    var visible = {};
    var count = 0;
    rows.forEach(function (row, i) {
      var text = texts[i];
      var match = query === '' || (key === 'all'
        ? text.name.indexOf(query) >= 0 || text.type.indexOf(query) >= 0 ||
          text.track.indexOf(query) >= 0 || text.speaker.indexOf(query) >= 0
        : text[key].indexOf(query) >= 0);
      row.hidden = !match;
      if (match) {
        visible[row.getAttribute('data-row')] = true;
        ++count;
      }
    });
    glyphs.forEach(function (glyph) {
      var any = glyph.getAttribute('data-rows').split(' ').some(function (index) {
        return visible[index];
      });
      glyph.classList.toggle('dimmed', !any);
    });
    shown.textContent = count + ' of ' + rows.length + ' markers';
  }

  filter.addEventListener('input', applyFilter);
  field.addEventListener('change', applyFilter);
  applyFilter();

  // A fragment opens the page as it was left: #marker=N clicks record N's marker in the
  // picture, #row=N its row in the table, #filter=TEXT (with #field=name, type, track or
  // speaker) fills the filter box; pairs join with '&'. So a view can be linked to.
  function applyFragment() {
    var params = Object.create(null);
    location.hash.replace(/^#/, '').split('&').forEach(function (pair) {
      var at = pair.indexOf('=');
      if (at <= 0) { return; }
      try {
        params[pair.slice(0, at)] = decodeURIComponent(pair.slice(at + 1).replace(/\+/g, ' '));
      } catch (error) {
        // Not a fragment this page wrote: leave the page as it is.
      }
    });
    if (params.field === 'all' || Object.prototype.hasOwnProperty.call(columns, params.field)) {
      field.value = params.field;
    }
    if (params.filter !== undefined) {
      filter.value = params.filter;
    }
    applyFilter();
    var target = params.marker !== undefined ? glyphByIndex[params.marker]
      : params.row !== undefined ? rowByIndex[params.row] : undefined;
    if (target) {
      target.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    }
  }
  window.addEventListener('hashchange', applyFragment);
  applyFragment();
})();
)js";

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_EXCHANGE_TIMELINE_PAGE_ASSETS_H
