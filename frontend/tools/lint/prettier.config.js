// One formatting style for the web documents and the end-to-end specs.
export default {
  printWidth: 110,
  semi: true,
  singleQuote: false,
  trailingComma: "all",
};
