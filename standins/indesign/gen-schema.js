#!/usr/bin/env node
// Turns InDesign's scripting type declarations (types-for-adobe,
// InDesign/2015.3/index.d.ts) into the compact schema of the InDesign
// stand-in, written as a C++ source file that holds it as a string.
//
//   node gen-schema.js <index.d.ts> <out.cpp>
//
// Schema (JSON):
//   { "classes": { Name: { "base": Base|null, "elem": ElementClass|undefined,
//                          "props": { prop: [typeText, readOnly 0|1, range?] },
//                          "methods": { name: [returnType, [[param, type, optional 0|1], ...]] } } },
//     "enums":   { Name: { ENUMERATOR: number } } }
//
// range: [min, max, flags] as the property's description in InDesign's
// scripting reference states it (the declarations carry those texts; the
// reference prints some bounds high to low, "(Range: 180 to -180)"):
// "(Range: a to b)", "Range depends on the unit ... For points: a to b" (in
// points), a tint's "a number in the range of 0 to 100; ... use -1" (flags
// "tint": -1 also allowed) and an array's "each in the range a to b" (flags
// "each": every element).
'use strict';
const fs = require('fs');

const [, , input, output] = process.argv;
if (!input || !output) {
  console.error('usage: gen-schema.js <index.d.ts> <out.cpp>');
  process.exit(2);
}
if (!fs.existsSync(input)) {
  console.error('InDesign type declarations not found: ' + input +
                '\nRun "npm ci" (or scripts/setup.sh) at the repository root to install types-for-adobe.');
  process.exit(1);
}

const src = fs.readFileSync(input, 'utf8').replace(/\r\n/g, '\n');

// The range a member's description states, or null. The bounds come out as
// (min, max) whichever way round the description prints them.
function rangeOf(description) {
  const d = description.replace(/\s+/g, ' ');
  // A description with several ranges gives them for parts of the value
  // (a colour's inks by colour space): no range of the whole.
  if ((d.match(/Range:/g) || []).length > 1)
    return null;
  const num = '(-?\\d*\\.?\\d+)';
  const forms = [
    ['use a number in the range of ' + num + ' to ' + num + '; to use the inherited', 'tint'],
    ['\\(Range: ' + num + ' to ' + num + '\\)'],
    ['Range depends on [^.]*\\. For points: ' + num + ' to ' + num + '[;)]'],
    ['array of (?:three|four) doubles, each in the range ' + num + ' to ' + num, 'each'],
  ];
  for (const [form, flags] of forms) {
    const m = new RegExp(form).exec(d);
    if (!m)
      continue;
    const a = Number(m[1]), b = Number(m[2]);
    const range = [Math.min(a, b), Math.max(a, b)];
    return flags ? range.concat(flags) : range;
  }
  return null;
}

// Descriptions of the members of every class, by class and member name.
const descriptions = {};
{
  const classRe = /^declare class ([A-Za-z_$][\w$]*)[^\n]*\{\n([\s\S]*?)^\}/gm;
  let c;
  while ((c = classRe.exec(src)) !== null) {
    const own = descriptions[c[1]] = {};
    const memberRe = /\/\*\*([\s\S]*?)\*\/\s*\n {2}(?:readonly )?([A-Za-z_$][\w$]*)\??:/g;
    let m;
    while ((m = memberRe.exec(c[2])) !== null)
      own[m[2]] = m[1].replace(/^\s*\* ?/gm, '');
  }
}
// Drop comments first: they may contain braces and colons.
const text = src.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '')
                 .replace(/^(declare (?:class|enum) .*)\{\}\s*$/gm, '$1{\n}');

const classes = {};
const enums = {};

const blockRe = /^declare (class|enum) ([A-Za-z_$][\w$]*)(?: extends ([A-Za-z_$][\w$]*))? \{\n([\s\S]*?)^\}/gm;
let m;
while ((m = blockRe.exec(text)) !== null) {
  const [, kind, name, base, body] = m;
  if (kind === 'enum') {
    const values = {};
    const er = /^\s*([A-Za-z_$][\w$]*)\s*=\s*(-?\d+)\s*,?\s*$/gm;
    let e;
    while ((e = er.exec(body)) !== null) values[e[1]] = Number(e[2]);
    enums[name] = values;
    continue;
  }
  const cls = { base: base || null, props: {}, methods: {} };
  // Members start on a line indented by exactly two spaces.
  const members = body.split(/\n(?=  [^\s)])/).map(s => s.replace(/\s+/g, ' ').trim()).filter(Boolean);
  for (const mem of members) {
    if (mem.startsWith('static ')) continue;
    let r;
    if ((r = /^\[index: number\]: (.+)$/.exec(mem))) { cls.elem = r[1].trim(); continue; }
    if ((r = /^(readonly )?([A-Za-z_$][\w$]*)\??: (.+)$/.exec(mem)) && !/^[\w$]+\(/.test(mem)) {
      cls.props[r[2]] = [r[3].trim(), r[1] ? 1 : 0];
      const range = rangeOf((descriptions[name] || {})[r[2]] || '');
      if (range && !r[1])
        cls.props[r[2]].push(range);
      continue;
    }
    if ((r = /^([A-Za-z_$][\w$]*)\((.*)\): (.+)$/.exec(mem))) {
      const params = [];
      const ptext = r[2].trim().replace(/,\s*$/, '');
      if (ptext) {
        // Split on commas outside brackets.
        let depth = 0, cur = '';
        const parts = [];
        for (const ch of ptext) {
          if ('([{<'.includes(ch)) depth++;
          if (')]}>'.includes(ch)) depth--;
          if (ch === ',' && depth === 0) { parts.push(cur); cur = ''; } else cur += ch;
        }
        if (cur.trim()) parts.push(cur);
        for (const p of parts) {
          const pm = /^\s*(\.\.\.)?([A-Za-z_$][\w$]*)(\?)?\s*:\s*(.+?)\s*$/.exec(p);
          if (pm) params.push([pm[2], pm[4], pm[3] || pm[1] ? 1 : 0]);
        }
      }
      // Overloads: keep the first declaration.
      if (!cls.methods[r[1]]) cls.methods[r[1]] = [r[3].trim(), params];
    }
  }
  classes[name] = cls;
}

const nClasses = Object.keys(classes).length;
const nEnums = Object.keys(enums).length;
if (nClasses < 100 || nEnums < 100 || !classes.Application || !classes.Document || !enums.Justification) {
  console.error('gen-schema.js: ' + input + ' does not look like InDesign\'s type declarations (' +
                nClasses + ' classes, ' + nEnums + ' enumerations)');
  process.exit(1);
}

const json = JSON.stringify({ classes, enums });
// Raw string literals of moderate size, concatenated by the compiler.
const chunks = [];
for (let i = 0; i < json.length; i += 8000) chunks.push('R"vkschema(' + json.slice(i, i + 8000) + ')vkschema"');
const cpp = '// Generated at build time by gen-schema.js from types-for-adobe\'s InDesign\n' +
            '// type declarations (MIT licence). Do not edit.\n' +
            '#include "indesign/Schema.h"\n\n' +
            'namespace StandIn {\n\nconst char *inDesignSchemaJson()\n{\n    return\n' +
            chunks.map(c => '        ' + c).join('\n') + ';\n}\n\n} // namespace StandIn\n';
const tmp = output + '.tmp';
fs.writeFileSync(tmp, cpp);
fs.renameSync(tmp, output);
let nRanges = 0;
Object.keys(classes).forEach(c => Object.keys(classes[c].props).forEach(p => { if (classes[c].props[p][2]) ++nRanges; }));
console.log('InDesign schema: ' + nClasses + ' classes, ' + nEnums + ' enumerations, ' + nRanges + ' ranges');
