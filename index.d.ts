export interface TransformOptions {
  /** "js", "jsx", "ts", "tsx" or "dts"; any other value counts as absent. */
  lang?: string;
  /** "script", "module", "unambiguous" or "commonjs"; overrides the module kind. */
  sourceType?: string;
  /** Build a source map (default false). */
  sourcemap?: boolean;
  /** Directory of the generated artifacts; default: "__generated__" beside the file. */
  artifactDirectory?: string;
  /** "javascript" (default), "typescript" or "flow": selects the artifact extension. */
  language?: string;
  /** Default imports (true, the default) or `require` calls (false). */
  eagerEsModules?: boolean;
}

export interface ErrorLabel {
  message: string | null;
  /** UTF-8 byte offsets into the source text. */
  start: number;
  end: number;
}

export interface TransformError {
  severity: 'Error' | 'Warning' | 'Advice';
  message: string;
  labels: ErrorLabel[];
  helpMessage: string | null;
  codeframe: string | null;
}

export interface SourceMap {
  mappings: string;
  names: string[];
  sources: string[];
  version: number;
  file?: string;
  sourceRoot?: string;
  sourcesContent?: string[];
  ignoreList?: number[];
}

export interface TransformResult {
  code: string;
  errors: TransformError[];
  map?: SourceMap;
}

export declare function transformSync(
  fileName: string,
  sourceText: string,
  options?: TransformOptions | null,
): TransformResult;

export declare function transform(
  fileName: string,
  sourceText: string,
  options?: TransformOptions | null,
): Promise<TransformResult>;

export declare class TransformTask {
  private constructor();
}

export declare const Severity: {
  readonly Error: 'Error';
  readonly Warning: 'Warning';
  readonly Advice: 'Advice';
};
