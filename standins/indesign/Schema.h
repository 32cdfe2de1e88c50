#pragma once
// InDesign's scripting classes, properties, methods and enumerations as JSON,
// generated at build time from types-for-adobe's type declarations.
namespace StandIn {
const char *inDesignSchemaJson();
}
