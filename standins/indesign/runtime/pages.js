// Spreads, pages and master spreads: the document's page setup, facing
// pages and their spreads, pages added and removed, page sizes and margins,
// master spreads and the masters applied to pages.

// A spread or master spread of no pages, in no list yet.
function freshSpread(doc, master) {
    var s = mk(master ? 'MasterSpread' : 'Spread', doc);
    s.pageList = [];
    s.items = [];
    return s;
}

function newSpread(doc, master, pageCount, where) {
    var s = freshSpread(doc, master);
    for (var i = 0; i < pageCount; ++i)
        newPage(s);
    var list = master ? doc.masterList : doc.spreadList;
    if (where === undefined || where >= list.length)
        insertInto(list, s);
    else {
        ++MODEL_EDITS;
        list.splice(where, 0, s);
        s.list = list;
        doc.pagesLaidOut = false;
    }
    return s;
}

function newPage(spread, at) {
    var p = mk('Page', spread);
    if (at === undefined || at >= spread.pageList.length)
        insertInto(spread.pageList, p);
    else {
        ++MODEL_EDITS;
        spread.pageList.splice(at, 0, p);
        p.list = spread.pageList;
        spread.owner.pagesLaidOut = false;
    }
    return p;
}

// ------------------------------------------------------------------
// Document preferences, pages and spreads.
dflt('DocumentPreference', 'pageWidth', 612);
dflt('DocumentPreference', 'pageHeight', 792);
dflt('DocumentPreference', 'facingPages', true);
dflt('DocumentPreference', 'allowPageShuffle', true);
dflt('DocumentPreference', 'preserveLayoutWhenShuffling', true);
dflt('DocumentPreference', 'pagesPerDocument', function (n) { return docPages(docOf(n)).length; });
dflt('Spread', 'allowPageShuffle', true);
beh('DocumentPreference', 'set', 'facingPages', function (n, v) {
    var d = docOf(n);
    var was = facing(d);
    n.props.facingPages = !!v;
    if (was !== !!v)
        shufflePages(d);
});
// Turned on again, page shuffling lays the document's spreads out anew;
// with preserveLayoutWhenShuffling those of more than two pages keep theirs.
beh('DocumentPreference', 'set', 'allowPageShuffle', function (n, v) {
    var d = docOf(n);
    var was = getProp(n, 'allowPageShuffle') !== false;
    n.props.allowPageShuffle = !!v;
    if (!v || was)
        return;
    if (getProp(n, 'preserveLayoutWhenShuffling') !== false)
        d.spreadList.forEach(function (s) {
            if (s.pageList.length > 2)
                s.props.allowPageShuffle = false;
        });
    shufflePages(d);
});
// A spread allowed to shuffle again gives its pages back to the layout.
beh('Spread', 'set', 'allowPageShuffle', function (n, v) {
    n.props.allowPageShuffle = !!v;
    if (v)
        shufflePages(docOf(n));
});
beh('DocumentPreference', 'set', 'pagesPerDocument', function (n, v) {
    var d = docOf(n);
    var want = Math.floor(v);
    while (docPages(d).length < want)
        addDocumentPage(d);
    while (docPages(d).length > want) {
        var pages = docPages(d);
        removePage(pages[pages.length - 1]);
    }
});
function prefs(d) {
    return nodeOf(getProp(d, 'documentPreferences'));
}
function facing(d) {
    return getProp(prefs(d), 'facingPages') === true;
}
// The document's pages in order, gathered from its spreads once, and again
// only after the model changed: an export asks every page it draws for its
// name, which is its place among them. The list is shared: read it only.
// Each page keeps its place in the list it was last gathered into (the
// engine's Map looks its keys up one by one).
function docPages(d) {
    return pagesOf(d).list;
}
function pagesOf(d) {
    var c = d.pagesGathered;
    if (c && c.edits === MODEL_EDITS)
        return c;
    var out = [];
    d.spreadList.forEach(function (s) { Array.prototype.push.apply(out, s.pageList); });
    c = d.pagesGathered = { edits: MODEL_EDITS, list: out };
    out.forEach(function (q, i) {
        q.gathered = c;
        q.gatheredAt = i;
    });
    return c;
}
// The place of page p among its document's pages (-1: none, as a master's).
function pageIndex(p) {
    var c = pagesOf(docOf(p));
    return p.gathered === c ? p.gatheredAt : -1;
}

// The most pages a spread holds.
var MAX_SPREAD_PAGES = 10;

// A spread that keeps its pages as they are, whatever is added or removed
// around it or however facing pages change: one whose allowPageShuffle is
// false, or any spread of a document whose allowPageShuffle is false. A page
// added next to it joins it (up to ten pages).
function keepsPages(s) {
    return getProp(s, 'allowPageShuffle') === false || getProp(prefs(docOf(s)), 'allowPageShuffle') === false;
}

// Lays out the pages of the spreads that shuffle, as InDesign does after
// pages are added or removed and when facing pages change: with facing
// pages the document's first page stands alone on the right and the others
// pair up, left-hand then right-hand; without, every page has a spread of
// its own. A spread that keeps its pages stays as it is, and the pages after
// it start a new spread. Spreads stay the same objects as far as their
// pages allow; a spread left without pages goes.
function shufflePages(d) {
    var isFacing = facing(d);
    // keepsPages for every spread, its document's part asked once: a page
    // added at the end reshuffles the whole document.
    var docKeeps = getProp(prefs(d), 'allowPageShuffle') === false;
    var keeps = function (s) { return docKeeps || s.props.allowPageShuffle === false; };
    var out = [];
    var run = [];
    var offset = 0; // position in the document of the next page
    var pageless = false; // an item of a spread that shuffles was left without a page
    function layOut() {
        if (!run.length)
            return;
        var pages = [];
        var items = [];
        run.forEach(function (s) {
            s.items.forEach(function (it) {
                it.page = pageOfItem(it);
                items.push(it);
            });
            Array.prototype.push.apply(pages, s.pageList);
        });
        // Emptied in place: collections hold on to these lists.
        run.forEach(function (s) {
            s.pageList.length = 0;
            s.items.length = 0;
        });
        // The run's spreads taken again in order (by index: taking each
        // from the front of the list would cost the whole list each time).
        var spare = run;
        var nextSpare = 0;
        var first = null;
        var cur = null;
        pages.forEach(function (p) {
            if (!cur || !isFacing || offset % 2 === 1) {
                cur = nextSpare < spare.length ? spare[nextSpare++] : freshSpread(d);
                out.push(cur);
                first = first || cur;
            }
            ++offset;
            p.owner = cur;
            insertInto(cur.pageList, p);
        });
        items.forEach(function (it) {
            var s = it.page ? it.page.owner : first || run[0];
            it.owner = s;
            insertInto(s.items, it);
            if (!it.page)
                pageless = true;
        });
        for (; nextSpare < spare.length; ++nextSpare)
            out.push(spare[nextSpare]);
        run = [];
    }
    d.spreadList.forEach(function (s) {
        if (!keeps(s)) {
            run.push(s);
            return;
        }
        layOut();
        out.push(s);
        offset += s.pageList.length;
    });
    layOut();
    d.spreadList.length = 0;
    out.forEach(function (s) {
        if (s.pageList.length)
            insertInto(d.spreadList, s);
        else
            s.removed = true;
    });
    d.pagesLaidOut = !pageless;
}

// A page added at the end of the document.
function addDocumentPage(d) {
    return addPage(d, d);
}
function removePage(p) {
    var s = p.owner;
    if (s.cls === 'Spread' && docPages(docOf(s)).length <= 1)
        throw fail('A document must keep at least one page.', ERR.state);
    removeNode(p);
    s.items = s.items.filter(function (it) { return it.page !== p; });
    if (s.cls === 'Spread')
        shufflePages(docOf(s));
}

COLLECTIONS.spreads = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    return {
        list: listOf(owner.spreadList),
        add: function (args) {
            var s = newSpread(owner, false, facing(owner) ? 2 : 1);
            var where = args[0];
            if (where instanceof Enumerator && where.__key !== 'AT_END')
                moveInList(owner.spreadList, s, where, args[1]);
            var props = lastPlainObject(args);
            if (props)
                applyProperties(s, props);
            return px(s);
        }
    };
};
COLLECTIONS.masterSpreads = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    return {
        list: listOf(owner.masterList),
        add: function (args) {
            var count = typeof args[0] === 'number' ? Math.floor(args[0]) : (facing(owner) ? 2 : 1);
            if (!(count >= 1 && count <= 10))
                throw fail("Invalid value for parameter 'pagesPerSpread'. Expected number (1 to 10).", ERR.parameter);
            var s = newSpread(owner, true, count);
            s.props.namePrefix = nextPrefix(owner);
            s.props.baseName = 'Master';
            var props = lastPlainObject(args);
            if (props) {
                try {
                    applyProperties(s, props);
                } catch (e) {
                    removeNode(s);
                    throw e;
                }
            }
            return px(s);
        }
    };
};
function nextPrefix(d) {
    var used = {};
    d.masterList.forEach(function (m) { used[m.props.namePrefix] = true; });
    for (var c = 65; c < 91; ++c)
        if (!used[String.fromCharCode(c)])
            return String.fromCharCode(c);
    for (var k = 1; ; ++k)
        if (!used['A' + k])
            return 'A' + k;
}
beh('MasterSpread', 'get', 'name', function (n) { return n.props.namePrefix + '-' + n.props.baseName; });
beh('MasterSpread', 'set', 'namePrefix', function (n, v) {
    var s = String(v);
    if (!s.length || s.length > 4)
        throw fail("Invalid value for set property 'namePrefix'. Expected a text of 1 to 4 characters.", ERR.value);
    var d = docOf(n);
    d.masterList.forEach(function (m) {
        if (m !== n && m.props.namePrefix + '-' + m.props.baseName === s + '-' + n.props.baseName)
            throw fail('The name "' + s + '-' + n.props.baseName + '" is already in use by another master spread.',
                       ERR.name);
    });
    n.props.namePrefix = s;
});
beh('MasterSpread', 'set', 'baseName', function (n, v) {
    var s = String(v);
    var d = docOf(n);
    d.masterList.forEach(function (m) {
        if (m !== n && m.props.namePrefix + '-' + m.props.baseName === n.props.namePrefix + '-' + s)
            throw fail('The name "' + n.props.namePrefix + '-' + s + '" is already in use by another master spread.',
                       ERR.name);
    });
    n.props.baseName = s;
});
beh('MasterSpread', 'set', 'appliedMaster', function (n, v) {
    var m = nodeOf(v);
    if (m) {
        for (var k = m, depth = 0; k && depth < 1000; k = nodeOf(k.props.appliedMaster), ++depth)
            if (k === n)
                throw fail('A master spread cannot be based on itself.', ERR.state);
    }
    n.props.appliedMaster = v;
});
dflt('MasterSpread', 'appliedMaster', NOTHING);
beh('Spread MasterSpread', 'call', 'move', function (n, a) {
    moveInList(n.list, n, a[0], a[1]);
    return px(n);
});
beh('Spread MasterSpread', 'call', 'remove', function (n) {
    var d = docOf(n);
    if (n.cls === 'Spread' && d.spreadList.length <= 1)
        throw fail('A document must keep at least one page.', ERR.state);
    removeNode(n);
    n.pageList.forEach(function (p) { p.removed = true; });
    if (n.cls === 'Spread')
        shufflePages(d);
});
COLLECTIONS.pages = function (owner) {
    if (owner.cls === 'MasterSpread')
        return {
            list: listOf(owner.pageList),
            add: function (args) {
                if (owner.pageList.length >= MAX_SPREAD_PAGES)
                    throw fail('A spread cannot hold more than ' + MAX_SPREAD_PAGES + ' pages.', ERR.state);
                return withProperties(newPage(owner), args);
            }
        };
    if (owner.cls !== 'Document' && owner.cls !== 'Spread')
        return null;
    var d = owner.cls === 'Document' ? owner : docOf(owner);
    return {
        list: owner.cls === 'Document' ? function () { return docPages(owner); } : listOf(owner.pageList),
        add: function (args) { return withProperties(addPage(d, owner, args[0], args[1]), args); }
    };
};
function withProperties(p, args) {
    var props = lastPlainObject(args);
    if (props)
        applyProperties(p, props);
    return px(p);
}
// pages.add(at, reference) of a document or of a spread (`scope`): the new
// page goes at the end or the beginning of the scope, or before or after
// the reference page or spread, into the spread found there; then the pages
// are laid out again, so a spread that shuffles keeps at most two pages.
function addPage(d, scope, at, reference) {
    var where = at instanceof Enumerator ? at.__key : 'AT_END';
    var spreads = d.spreadList;
    var spread, index;
    if (where === 'BEFORE' || where === 'AFTER') {
        var ref = nodeOf(reference);
        if (!ref || ref.removed || docOf(ref) !== d || (ref.cls !== 'Page' && ref.cls !== 'Spread')
            || ref.cls === 'Page' && ref.owner.cls !== 'Spread')
            throw fail("Invalid value for parameter 'reference' of method 'add'.", ERR.parameter);
        spread = ref.cls === 'Page' ? ref.owner : ref;
        index = ref.cls === 'Page' ? spread.pageList.indexOf(ref) + (where === 'AFTER' ? 1 : 0)
                                   : where === 'AFTER' ? spread.pageList.length : 0;
    } else {
        var atStart = where === 'AT_BEGINNING';
        spread = scope.cls === 'Spread' ? scope : spreads[atStart ? 0 : spreads.length - 1];
        index = atStart ? 0 : spread ? spread.pageList.length : 0;
    }
    if (!spread)
        return newSpread(d, false, 1).pageList[0];
    if (keepsPages(spread) && spread.pageList.length >= MAX_SPREAD_PAGES) {
        // A full spread: the page starts a spread of its own beside it.
        var beside = spreads.indexOf(spread) + (index === 0 ? 0 : 1);
        return newSpread(d, false, 1, beside).pageList[0];
    }
    if (spread === spreads[spreads.length - 1] && index === spread.pageList.length && !keepsPages(spread)
        && !facing(d) && d.pagesLaidOut)
        return pageAtEnd(d, spread);
    var p = newPage(spread, index);
    shufflePages(d);
    return p;
}
// A page added after the last page of a document without facing pages,
// whose spreads stand as shufflePages laid them out and whose last spread
// shuffles: every spread that shuffles holds one page, so laying them out
// again would leave them all as they are and give the new page a spread of
// its own at the end. That spread is made here without a walk of the
// others (a script that adds pages one by one while a story overflows
// would walk them all at every page). The page is made before its spread,
// as newPage and shufflePages make them.
function pageAtEnd(d, last) {
    var p = mk('Page', last);
    var s = freshSpread(d);
    p.owner = s;
    insertInto(s.pageList, p);
    insertInto(d.spreadList, s);
    d.pagesLaidOut = true;
    return p;
}
function pageSize(p) {
    var d = docOf(p);
    var pr = prefs(d);
    return [p.props.__width || getProp(pr, 'pageWidth'), p.props.__height || getProp(pr, 'pageHeight')];
}
function pageX(p) {
    var x = 0;
    var list = p.owner.pageList;
    for (var i = 0; i < list.length && list[i] !== p; ++i)
        x += pageSize(list[i])[0];
    return x;
}
beh('Page', 'get', 'bounds', function (n) {
    var s = pageSize(n), x = pageX(n);
    return [0, x, s[1], x + s[0]];
});
beh('Page', 'get', 'name', function (n) {
    if (n.owner.cls === 'MasterSpread')
        return n.owner.props.namePrefix;
    return String(pageIndex(n) + 1);
});
beh('Page', 'get', 'documentOffset', function (n) { return Math.max(0, pageIndex(n)); });
beh('Page', 'get', 'side', function (n) {
    if (!facing(docOf(n)))
        return enumValue('PageSideOptions', 'SINGLE_SIDED');
    var i = n.owner.cls === 'MasterSpread' ? n.owner.pageList.indexOf(n) + 1 : pageIndex(n);
    return enumValue('PageSideOptions', i % 2 === 0 ? 'RIGHT_HAND' : 'LEFT_HAND');
});
dflt('Page', 'appliedMaster', function (n) {
    if (n.owner.cls === 'MasterSpread')
        return NOTHING;
    var d = docOf(n);
    return d.masterList.length ? px(d.masterList[0]) : NOTHING;
});
beh('Page', 'call', 'remove', function (n) { removePage(n); });
beh('Page', 'call', 'reframe', function (n, a) {
    var b = a[1];
    if (!Array.isArray(b) || b.length !== 2 || !Array.isArray(b[0]) || !Array.isArray(b[1]))
        throw fail("Invalid value for parameter 'opposingCorners' of method 'reframe'. Expected Array of 2 points.",
                   ERR.parameter);
    // Coordinates of a coordinate space are points, whatever the ruler units.
    var w = Math.abs(toPoints(b[1][0]) - toPoints(b[0][0]));
    var h = Math.abs(toPoints(b[1][1]) - toPoints(b[0][1]));
    if (!(w >= 1 && h >= 1 && w <= 15552 && h <= 15552))
        throw fail('The page size is out of range (1 to 15552 points).', ERR.parameter);
    n.props.__width = w;
    n.props.__height = h;
});
beh('Page', 'call', 'resize', function (n, a) {
    var v = a[a.length - 1];
    if (Array.isArray(v) && v.length === 2) {
        n.props.__width = toPoints(v[0]);
        n.props.__height = toPoints(v[1]);
    }
});
dflt('MarginPreference', 'top', 36);
dflt('MarginPreference', 'bottom', 36);
dflt('MarginPreference', 'left', 36);
dflt('MarginPreference', 'right', 36);
dflt('MarginPreference', 'columnCount', 1);
dflt('MarginPreference', 'columnGutter', 12);
beh('MarginPreference', 'set', 'columnCount', function (n, v) { n.props.columnCount = Math.floor(v); });

// ------------------------------------------------------------------
// The master applied to a page: a master spread of its document, or none
// (NothingEnum.NOTHING, also given as its number, 'nada'). A master page
// cannot take its own master spread, nor a master based on it.
beh('Page', 'set', 'appliedMaster', function (n, v) {
    var m = nodeOf(v);
    if (m) {
        if (docOf(m) !== docOf(n))
            throw fail("Invalid value for set property 'appliedMaster'. The master spread belongs to another document.",
                       ERR.value);
        if (n.owner.cls === 'MasterSpread')
            for (var k = m, depth = 0; k && depth < 1000; k = nodeOf(k.props.appliedMaster), ++depth)
                if (k === n.owner)
                    throw fail('A master spread cannot be based on itself.', ERR.state);
    }
    n.props.appliedMaster = v;
});

// Bleed and slug. Each has four offsets and a flag that links them (the
// bleed's is on in a new document, the slug's off): while linked, the top
// offset sets all four, and the reference says the others can only be set
// once the flag is false.
dflt('DocumentPreference', 'documentBleedUniformSize', true);
dflt('DocumentPreference', 'documentSlugUniformSize', false);
function linkedOffsets(uniform, sides, what) {
    sides.forEach(function (side, i) {
        beh('DocumentPreference', 'set', side, function (n, v) {
            if (getProp(n, uniform) !== true) {
                n.props[side] = v;
                return;
            }
            if (i !== 0)
                throw fail("Cannot set property '" + side + "': to set the " + what + ' offsets one by one, ' + uniform +
                           ' must be false.', ERR.state);
            sides.forEach(function (s) { n.props[s] = v; });
        });
    });
    beh('DocumentPreference', 'set', uniform, function (n, v) {
        n.props[uniform] = v;
        if (v) {
            var top = getProp(n, sides[0]);
            sides.forEach(function (s) { n.props[s] = top; });
        }
    });
}
linkedOffsets('documentBleedUniformSize', ['documentBleedTopOffset', 'documentBleedBottomOffset',
                                           'documentBleedInsideOrLeftOffset', 'documentBleedOutsideOrRightOffset'],
              'bleed');
linkedOffsets('documentSlugUniformSize', ['slugTopOffset', 'slugBottomOffset', 'slugInsideOrLeftOffset',
                                          'slugRightOrOutsideOffset'], 'slug');
